// Runs the desktop player on SDL's offscreen driver (OpenGL ES through EGL, no X server),
// takes a screenshot of the showcase and checks coarse features of the picture: the cube
// field in the middle, the world text above it, the panel with its button and fill bar at
// the bottom. The PNGs stay in the build folder as artefacts.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kiln/render/Texture.h"
#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;

namespace {

struct PlayerRun {
    int exitCode = -1;
    std::string output;
};

// The player on the offscreen driver (GL ES through EGL); its output is also kept in
// `outputFile` next to the pictures.
PlayerRun RunPlayer(std::vector<std::string> args, const std::string& outputFile) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
    setenv("LP_NUM_THREADS", "4", 0);
    const e2e::RunResult r = e2e::RunPlayer(std::move(args));
    std::ofstream(outputFile) << r.output;
    return {r.exitCode, r.output};
}

struct Rgb {
    double r, g, b;
};

// Pixels from the bottom-left, like kiln's screen coordinates (textures keep row 0 at the bottom).
class Shot {
  public:
    explicit Shot(const kiln::Texture& t) : t_(t) {}
    const uint8_t* At(int x, int y) const {
        return &t_.pixels()[(static_cast<size_t>(y) * t_.width() + x) * 4];
    }
    Rgb Mean(int x0, int y0, int x1, int y1) const {
        double r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = At(x, y);
                r += p[0];
                g += p[1];
                b += p[2];
                ++n;
            }
        return {r / n, g / n, b / n};
    }
    // Share of pixels in the region that are near white.
    double WhiteShare(int x0, int y0, int x1, int y1) const {
        double white = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const uint8_t* p = At(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
            }
        return white / n;
    }

  private:
    const kiln::Texture& t_;
};

std::string OutputDir() {
    const std::string dir = std::string(TEST_OUTPUT_DIR) + "/screenshots";
    fs::create_directories(dir);
    return dir;
}

// Each test saves in a folder of its own: ctest runs them side by side, and one save folder
// serves one copy of the game at a time.
std::string SaveDir() {
    return OutputDir() + "/save-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

}  // namespace

TEST(ShowcaseScreenshot, CubeFieldTextAndPanelWhereTheyBelong) {
    const std::string png = OutputDir() + "/showcase_540x960.png";
    fs::remove(png);
    const PlayerRun run = RunPlayer(
        {"--scene", "Showcase", "--screenshot", png, "--at-frame", "30", "--dt", "0.0166667",
         "--seed", "1", "--save-dir", SaveDir(), "--assets", MELTRUN_ASSET_DIR},
        OutputDir() + "/showcase_540x960.txt");
    if (run.exitCode != 0 && run.output.find("OpenGL ES") != std::string::npos &&
        run.output.find("cannot") != std::string::npos)
        GTEST_SKIP() << "no GL context on this machine: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    auto tex = kiln::Texture::Load(png, &error);
    ASSERT_TRUE(tex) << error;
    ASSERT_EQ(tex->width(), 540);
    ASSERT_EQ(tex->height(), 960);
    Shot shot(*tex);

    // Background: the camera's dark blue in the top corners.
    for (Rgb c : {shot.Mean(0, 900, 40, 960), shot.Mean(500, 900, 540, 960)}) {
        EXPECT_LT(c.r, 40);
        EXPECT_GT(c.b, c.r + 10);
    }
    // The cube field fills the middle with warm, lit colours.
    const Rgb field = shot.Mean(120, 300, 420, 560);
    EXPECT_GT(field.r, 120);
    EXPECT_GT(field.r, field.b + 50) << "warm cubes, not the blue background";
    // The world text "kiln" above the field: white strokes on the background.
    EXPECT_GT(shot.WhiteShare(150, 700, 390, 820), 0.08);
    EXPECT_LT(shot.WhiteShare(0, 860, 540, 960), 0.01) << "nothing white above the title";
    // The panel: the green button (below its label) and the fill bar, left part filled.
    const Rgb button = shot.Mean(130, 145, 410, 160);
    EXPECT_GT(button.g, button.r + 60);
    EXPECT_GT(button.g, button.b + 30);
    const Rgb filled = shot.Mean(60, 60, 170, 80);
    EXPECT_GT(filled.r, 200);
    EXPECT_GT(filled.g, 150);
    EXPECT_LT(filled.b, 100);
    const Rgb empty = shot.Mean(300, 60, 480, 80);
    EXPECT_LT(empty.r + empty.g + empty.b, 90) << "the bar's unfilled part is dark";
}

// The window size flag changes the picture size and the layout follows the screen.
TEST(ShowcaseScreenshot, ScreenFlagSetsTheSize) {
    const std::string png = OutputDir() + "/showcase_360x640.png";
    fs::remove(png);
    const PlayerRun run =
        RunPlayer({"--scene", "Showcase", "--screenshot", png, "--at-frame", "2", "--screen",
                   "360x640", "--save-dir", SaveDir(), "--assets", MELTRUN_ASSET_DIR},
                  OutputDir() + "/showcase_360x640.txt");
    if (run.exitCode != 0 && run.output.find("OpenGL ES") != std::string::npos &&
        run.output.find("cannot") != std::string::npos)
        GTEST_SKIP() << "no GL context on this machine: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto tex = kiln::Texture::Load(png);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 360);
    EXPECT_EQ(tex->height(), 640);
    Shot shot(*tex);
    const Rgb button = shot.Mean(90, 97, 270, 106);  // the panel scales with the screen (2/3)
    EXPECT_GT(button.g, button.r + 60);

    // Stopping before the chosen frame is a failure, not a silent success.
    const PlayerRun early =
        RunPlayer({"--scene", "Showcase", "--screenshot", OutputDir() + "/never.png", "--at-frame",
                   "10", "--frames", "3", "--save-dir", SaveDir()},
                  OutputDir() + "/never.txt");
    EXPECT_NE(early.exitCode, 0);
    EXPECT_NE(early.output.find("no screenshot taken"), std::string::npos) << early.output;
    EXPECT_FALSE(fs::exists(OutputDir() + "/never.png"));
}
