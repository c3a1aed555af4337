// The launcher that is built (or $LAUNCHER_UNDER_TEST) carries the marker
// the command installer looks for, and the installer does not.
#include "e2e/suite.h"
#include "installer/install.h"
#include "launcher/version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(LauncherMarker, TheLauncherCarriesWhatTheInstallerLooksFor)
{
    EXPECT_EQ(std::string(launcherMarker).rfind(launcherMarkerPrefix(), 0), 0u);
    EXPECT_EQ(std::string(launcherMarker).substr(launcherMarkerPrefix().size()), launcherProductVersion);
    // The linker keeps it in the program, however lean the build.
    EXPECT_TRUE(carriesLauncherMarker(std::filesystem::u8path(launcherUnderTest())));
    EXPECT_FALSE(carriesLauncherMarker(std::filesystem::u8path(INSTALLER_BINARY)));
}

} // namespace
