/*
 * Puts recording functions into the world's hooks before the first test runs and default ones back
 * after the last. The records live on between tests until ClearRecordedHooks.
 */
#include "tests/world/recorded_hooks.h"

#include <gtest/gtest.h>

#include <optional>

#include "world/world_hooks.h"

namespace {
std::vector<std::string> Notices;
// Optional, so that an empty message differs from none shown.
std::optional<std::string> StatusMessage;
int PremiumChanges = 0;

class TRecordedHooks : public ::testing::Environment {
public:
    void SetUp() override {
        // Copies the text, so the record does not depend on the caller's buffer.
        WorldHooks().ShowNotice = [](const char* Message) { Notices.emplace_back(Message); };
        WorldHooks().ShowStatusMessage = [](const char* Text) { StatusMessage = Text; };
        WorldHooks().PremiumChanged = [] { ++PremiumChanges; };
    }
    void TearDown() override { WorldHooks() = TWorldHooks(); }
};

const auto* const Installed = ::testing::AddGlobalTestEnvironment(new TRecordedHooks);  // gtest takes ownership
}  // namespace

const std::vector<std::string>& RecordedNotices() { return Notices; }

const char* RecordedStatusMessage() { return StatusMessage ? StatusMessage->c_str() : nullptr; }

int RecordedPremiumChanges() { return PremiumChanges; }

void ClearRecordedHooks() {
    Notices.clear();
    StatusMessage.reset();
    PremiumChanges = 0;
}
