#include "platform/helper_run.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

// The helper reads the request to its end (no copy of the request's write
// end keeps it open), answers on its standard output, has its standard error
// on the null device, and blocks no signal, whatever its caller blocks.
TEST(AskHelper, RequestInAnswerOutErrorsNowhereNoSignalBlocked)
{
    TempTree tree;
    // Perl rather than sh, which clears its signal mask as it starts.
    tree.writeFile("helper",
                   "#!/usr/bin/env perl\n"
                   "print <STDIN>;\n"
                   "print readlink('/proc/self/fd/2'), \"\\n\";\n"
                   "open(my $status, '<', '/proc/self/status') or die;\n"
                   "print grep { /^SigBlk:/ } <$status>;\n"
                   "print STDERR \"lost\\n\";\n",
                   true);
    // Run once as it is, and once with standard input closed, so that the
    // request's read end is descriptor 0 already.
    for (bool inputClosed : {false, true}) {
        const int savedInput = inputClosed ? dup(0) : -1;
        if (inputClosed) {
            ASSERT_TRUE(savedInput >= 0 && close(0) == 0);
        }
        sigset_t blocked, previous;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, &previous), 0);
        OwnedString answer;
        std::size_t answerSize = 0;
        int startError = -1;
        const std::string request = "question\n";
        const HelperEnd end = platformAskHelper((tree / "helper").c_str(), request.data(), request.size(),
                                                HelperLimits{4096, 30000}, answer, answerSize, startError);
        ASSERT_EQ(sigprocmask(SIG_SETMASK, &previous, nullptr), 0);
        if (inputClosed) {
            ASSERT_TRUE(dup2(savedInput, 0) == 0 && close(savedInput) == 0);
        }
        ASSERT_EQ(end, HelperEnd::Answered) << inputClosed;
        EXPECT_EQ(startError, 0);
        EXPECT_EQ(std::string(answer.get(), answerSize), "question\n/dev/null\nSigBlk:\t0000000000000000\n")
            << inputClosed;
    }
}

} // namespace
