// The allocation-failure sweep: fails the 1st, 2nd, ... allocation of a step
// until the step gets through. Each failed attempt must end with one of the
// allowed statuses and write nothing on standard output, and on standard
// error nothing but the report the step is meant to give for the status and
// the number of the failed allocation;
// what it allocated it must release (the sanitizer build checks the leaks).
#pragma once

#include "base/alloc.h"
#include "base/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>

inline std::string writesNothing(Status, std::size_t)
{
    return "";
}

// step: Status(); it sets up whatever it needs afresh on every call. A step
// whose failures are reported (the launcher's own start-up) names the report
// that each status must give on standard error.
template <typename Step, typename Report = std::string (*)(Status, std::size_t)>
void sweepAllocationFailures(Step step, std::initializer_list<Status> allowed = {Status::NoMemory},
                             Report expectedReport = writesNothing)
{
    constexpr std::size_t attemptsAtMost = 100000;
    for (std::size_t n = 1; n <= attemptsAtMost; ++n) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        allocFailAt(n);
        Status status = step();
        std::size_t made = allocFailAt(0);
        std::fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        if (status == Status::Ok) {
            // The n-th allocation was never reached: the step needs fewer.
            EXPECT_LT(made, n) << "a failed allocation went unnoticed";
            return;
        }
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), status), allowed.end())
            << "allocation " << n << " gave status " << statusCode(status);
        EXPECT_EQ(out, "") << "allocation " << n;
        EXPECT_EQ(err, expectedReport(status, n)) << "allocation " << n;
    }
    ADD_FAILURE() << "the step never got through";
}
