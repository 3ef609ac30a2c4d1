// What a rule-violation report is about (a character's name, a line of chat, or the use of unofficial software)
// and the report made from it, with the fixed tables of reasons the report dialog offers.
#pragma once
#include <cstdint>
#include <memory>

struct TReportReason {
    const char* Title;
    const char* Description;
    int Code;  // the byte the server gets
};

class TReportContext;

class TReport {
public:
    static constexpr int COMMENT_LENGTH = 300;

    TReport(TReportContext* Context, int TranslationLength);
    virtual ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // 0 name, 1 statement, 2 bot.
    virtual int getKind() const = 0;
    virtual const TReportReason* getReasons() const = 0;
    virtual int getNumberOfReasons() const = 0;
    virtual bool hasName() const;
    virtual bool isReasonSelected() const;
    virtual bool isComplete() const;
    virtual bool hasComment() const;

    // Trimmed; a text longer than the translation may be is ignored, not cut.
    void setTranslation(const char* Text);
    // Null when no reason is selected.
    const TReportReason* getSelectedEntry() const;

    TReportContext* Context = nullptr;  // not owned
    char Comment[COMMENT_LENGTH + 1] = {};
    int TranslationLength = 0;
    std::unique_ptr<char[]> Translation;  // none when TranslationLength is 0
    int SelectedReason = -1;
};

class TNameReport : public TReport {
public:
    explicit TNameReport(TReportContext* Context) : TReport(Context, COMMENT_LENGTH) {}
    int getKind() const override { return 0; }
    const TReportReason* getReasons() const override;
    int getNumberOfReasons() const override;
};

class TStatementReport : public TReport {
public:
    explicit TStatementReport(TReportContext* Context) : TReport(Context, COMMENT_LENGTH) {}
    int getKind() const override { return 1; }
    const TReportReason* getReasons() const override;
    int getNumberOfReasons() const override;
};

class TBotReport : public TReport {
public:
    explicit TBotReport(TReportContext* Context) : TReport(Context, 0) {}
    int getKind() const override { return 2; }
    const TReportReason* getReasons() const override;
    int getNumberOfReasons() const override;
};

// The record a context menu posts with the report message; the report dialog makes it current.
class TReportContext {
public:
    static constexpr int NAME_SIZE = 30;
    static constexpr int STATEMENT_SIZE = 256;

    TReportContext() = default;
    TReportContext(const TReportContext&) = delete;
    TReportContext& operator=(const TReportContext&) = delete;

    // A name of 30 characters or more leaves the name empty, but the context is not empty.
    void setName(const char* Name, bool IsBotReport);
    // A line of chat: its statement id, speaker and text; a null text leaves the context empty.
    void setStatement(std::uint32_t StatementID, const char* Speaker, const char* Text);
    // 1 statement, 2 bot, 0 name, -1 nothing to report.
    int getReportKind() const;
    // A new report of the matching kind, replacing the one before; null when there is nothing to report.
    TReport* createReport();
    void dropReport();
    // Takes this context over as the current one, deleting the one before with its report.
    void makeCurrent();

    char Name[NAME_SIZE] = {};
    bool Empty = true;
    char Statement[STATEMENT_SIZE] = {};
    std::uint32_t StatementID = 0;
    bool IsBotReport = false;
    std::unique_ptr<TReport> Report;

private:
    void clear();
};

// The context the report dialog works on, or null.
TReportContext* GetCurrentReportContext();
