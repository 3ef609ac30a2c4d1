// Our code and a fair baseline timed side by side in one run: the ratio is what a benchmark of ours reports.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// The time unit of a pair's counters and report: microseconds for quick steps, milliseconds for long lists.
enum class TPairUnit { MICROSECONDS, MILLISECONDS };

// Runs both once per iteration, in turn first, so that neither always finds the caches warmed by the other.
template <typename TOurs, typename TBaseline>
void RunPair(benchmark::State& State, TOurs&& Ours, TBaseline&& Baseline, TPairUnit Unit = TPairUnit::MICROSECONDS) {
    using TClock = std::chrono::steady_clock;
    TClock::duration OursTime{}, BaselineTime{};
    bool OursFirst = true;
    for (auto _ : State) {
        const TClock::time_point Start = TClock::now();
        if (OursFirst)
            Ours();
        else
            Baseline();
        const TClock::time_point Middle = TClock::now();
        if (OursFirst)
            Baseline();
        else
            Ours();
        const TClock::time_point End = TClock::now();
        (OursFirst ? OursTime : BaselineTime) += Middle - Start;
        (OursFirst ? BaselineTime : OursTime) += End - Middle;
        OursFirst = !OursFirst;
    }
    const double Iterations = static_cast<double>(State.iterations());
    const bool Milli = Unit == TPairUnit::MILLISECONDS;
    const auto InUnit = [Milli](TClock::duration Time) {
        const double Micro = std::chrono::duration<double, std::micro>(Time).count();
        return Milli ? Micro / 1000.0 : Micro;
    };
    const std::string Suffix = Milli ? "_ms" : "_us";
    State.counters["ours" + Suffix] = InUnit(OursTime) / Iterations;
    State.counters["baseline" + Suffix] = InUnit(BaselineTime) / Iterations;
    State.counters["ratio"] = InUnit(OursTime) / std::max(InUnit(BaselineTime), 1e-9);
}

// Five repetitions with their least and greatest beside the median.
inline void RegisterPair(const char* Name, void (*Function)(benchmark::State&),
                         TPairUnit Unit = TPairUnit::MICROSECONDS) {
    benchmark::RegisterBenchmark(Name, Function)
        ->Repetitions(5)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& Values) { return *std::min_element(Values.begin(), Values.end()); })
        ->ComputeStatistics(
            "max", [](const std::vector<double>& Values) { return *std::max_element(Values.begin(), Values.end()); })
        ->Unit(Unit == TPairUnit::MILLISECONDS ? benchmark::kMillisecond : benchmark::kMicrosecond);
}
