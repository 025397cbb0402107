// Runs the asset generator into a scratch folder and checks what the game will load: every
// expected file, picture sizes and alpha, and that the sounds are valid, audible and short.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#ifndef SOL_ASSETGEN_EXE
// Runs the generator program through the shell and judges it by its exit code, its log and the
// bytes it leaves on disk. One run fills a scratch folder; its manifest is read into a sorted set
// of paths, and that set feeds both the comparison with names built here and the picture checks.
// PNG and WAV headers are decoded by hand with small byte-order helpers, so no image or sound
// library is involved. A second test passes wrong arguments and an impossible folder and looks at
// the exit code and the message.
#define SOL_ASSETGEN_EXE SOL_BINARY_DIR "/tools/assetgen/assetgen"
#endif

namespace fs = std::filesystem;

namespace {

// The program and the log path are quoted here, but args goes into the shell line as it stands, so
// a caller must quote its own paths. The log is overwritten on each run and takes stderr too. The
// result is the exit code, or -1 when the program did not end by exiting.
int run(const std::string& args, const fs::path& log) {
    std::string cmd = std::string("\"") + SOL_ASSETGEN_EXE + "\" " + args + " > \"" + log.string() + "\" 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A file that cannot be opened gives an empty string, so callers notice it through their size
// checks.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// PNG numbers are big-endian: bytes 00 00 00 B4 give 180. Each char passes through uint8_t first,
// because a signed char of 0x80 or more would spread its sign over the higher bytes. Nothing
// checks the range; callers test the size beforehand.
uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}
// WAV numbers are little-endian: bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) | (uint32_t(uint8_t(s[at + 2])) << 16) |
           (uint32_t(uint8_t(s[at + 3])) << 24);
}
uint16_t le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }

struct PngInfo {
    bool ok = false;
    uint32_t w = 0, h = 0;
    int colorType = -1;
};

PngInfo pngInfo(const fs::path& p) {
    std::string s = readFile(p);
    PngInfo info;
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk (length 4, type 4, data 13, CRC
    // 4), so the fixed offsets read below are in range.
    if (s.size() < 33 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || s.compare(12, 4, "IHDR") != 0) return info;
    // IEND carries no data, so its type name starts 8 bytes before the end of the file, followed
    // by its CRC. A file cut short fails here.
    info.ok = s.compare(s.size() - 8, 4, "IEND") == 0;
    // The IHDR data starts at offset 16: width, height at 20, bit depth at 24, colour type at 25.
    info.w = be32(s, 16);
    info.h = be32(s, 20);
    info.colorType = uint8_t(s[25]);
    return info;
}

using Listing = std::set<std::string>;

// Blank lines are skipped. The set also folds repeated lines into one, which the file count in
// checkListing relies on.
Listing readManifest(const fs::path& file) {
    Listing listed;
    std::string manifest = readFile(file);
    size_t pos = 0;
    while (pos < manifest.size()) {
        size_t nl = manifest.find('\n', pos);
        // A last line without a newline still counts; pos then becomes size + 1 and the loop ends.
        if (nl == std::string::npos) nl = manifest.size();
        if (nl > pos) listed.insert(manifest.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return listed;
}

// Names without folder or extension, shared by expectedFiles and checkSounds. "undo" stands for
// Sound/undo.wav, and "new_deal-wav" for Sound/new_deal-wav.wav.
const char* const SOUND_NAMES[] = {
    "achievement",        "card_error-wav",          "cardbacksite-wav", "draw_card1-wav", "draw_card3-wav",
    "main_menu_slide_in-wav", "main_menu_slide_out-wav", "new_deal-wav",  "new_record",     "place_card-wav",
    "undo",               "victory-wav",             "card-fireworks",   "card_cascade-wav",
};

// Builds 191 paths: 26 for ranks, 27 for each of four suits, 24 for backs and backgrounds, 8
// single files, 14 sounds and 11 interface pictures.
std::vector<std::string> expectedFiles() {
    std::vector<std::string> v;
    const std::string card = "Texture/Card/";
    for (int r = 1; r <= 13; ++r) {
        v.push_back(card + "card_num_s1_" + std::to_string(r) + ".png");
        v.push_back(card + "card_num_s1_" + std::to_string(r) + "_large.png");
    }
    for (int s = 1; s <= 4; ++s) {
        v.push_back(card + "card_color_s1_" + std::to_string(s) + "_small.png");
        v.push_back(card + "card_color_s1_" + std::to_string(s) + "_big.png");
        // Two styles, three ranks and four faces make 24 pictures a suit; style 2, suit 3, rank 12
        // with "_four_large" is card_color_s2_3_12_four_large.png.
        for (int style = 1; style <= 2; ++style)
            for (int r = 11; r <= 13; ++r)
                for (const char* face : {"", "_four", "_large", "_four_large"})
                    v.push_back(card + "card_color_s" + std::to_string(style) + "_" + std::to_string(s) + "_" +
                                std::to_string(r) + face + ".png");
        v.push_back("Texture/Particle/particle_suit_" + std::to_string(s) + ".png");
    }
    for (int b = 1; b <= 6; ++b) {
        v.push_back(card + "card_back_" + std::to_string(b) + ".png");
        v.push_back("Texture/Bg/bg_" + std::to_string(b) + ".png");
        v.push_back("Texture/Bg/bg_" + std::to_string(b) + "_land.png");
        v.push_back("Texture/bg_thumbnail/bg_" + std::to_string(b) + ".png");
    }
    for (const char* f : {"Texture/Card/card_face.png", "Texture/Card/card_shadow.png", "Texture/Stack/stack_tableau.png",
                          "Texture/Stack/stack_foundation.png", "Texture/Stack/stack_main.png",
                          "Texture/Particle/particle_spark.png", "Texture/UI/magic_wand.png", "Sound/bg_music.wav"})
        v.push_back(f);
    for (const char* s : SOUND_NAMES) v.push_back(std::string("Sound/") + s + ".wav");
    for (const char* i : {"icon_new", "icon_undo", "icon_hint", "icon_settings", "icon_magic", "icon_stats", "icon_theme",
                          "icon_close", "panel", "button_green", "card_glow"})
        v.push_back(std::string("Texture/UI/") + i + ".png");
    return v;
}

// Compares in three steps: expected names are in the manifest, manifest names are on disk, and the
// counts agree. As listed names are distinct and exist, equal counts mean that no unlisted file
// lies in the folder. An extra name in the manifest is accepted if its file exists.
void checkListing(const fs::path& root, const Listing& listed) {
    for (const auto& f : expectedFiles()) EXPECT_TRUE(listed.count(f)) << "not in generated.txt: " << f;
    for (const auto& f : listed) {
        // Stops here on a failure, because file_size throws for a path that does not exist.
        ASSERT_TRUE(fs::is_regular_file(root / f)) << "listed but missing: " << f;
        EXPECT_GT(fs::file_size(root / f), 0u) << f;
    }
    size_t onDisk = 0;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().filename() != "generated.txt") ++onDisk;
    EXPECT_EQ(onDisk, listed.size());
}

void checkPictures(const fs::path& root, const Listing& listed) {
    struct Case {
        std::string prefix;  // every listed picture starting with this
        uint32_t w, h;
        bool alpha;  // 6 = RGBA, 2 = RGB (opaque)
        bool large = false;  // the large faces' pictures ("..._large.png") instead of the others
    };
    // A prefix may appear twice, once for normal and once for large faces. "card_color_s1_1_1"
    // catches ranks 11 to 13 of suit 1 but not its "_small" and "_big" pictures.
    const std::vector<Case> cases = {
        {"Texture/Card/card_num_s1_", 48, 54, true},       {"Texture/Card/card_color_s1_1_small", 48, 48, true},
        {"Texture/Card/card_color_s1_4_big", 116, 116, true}, {"Texture/Card/card_color_s2_", 164, 146, true},
        {"Texture/Card/card_color_s1_1_1", 164, 146, true},
        {"Texture/Card/card_num_s1_", 54, 72, true, true},  {"Texture/Card/card_color_s2_", 112, 126, true, true},
        {"Texture/Card/card_color_s1_1_1", 112, 126, true, true},
        {"Texture/Card/card_face", 180, 260, true},        {"Texture/Card/card_back_", 180, 260, true},
        {"Texture/Card/card_shadow", 204, 284, true},      {"Texture/Stack/", 180, 260, true},
        {"Texture/Bg/bg_1.png", 1080, 1920, false},        {"Texture/Bg/bg_6_land", 1920, 1080, false},
        {"Texture/bg_thumbnail/", 180, 320, false},        {"Texture/UI/icon_", 96, 96, true},
    };
    for (const auto& c : cases) {
        int seen = 0;
        for (const auto& f : listed) {
            // rfind with position 0 can match only at the start, so it is a prefix test. The
            // second half keeps large faces out of the normal cases and the other way round.
            if (f.rfind(c.prefix, 0) != 0 || f.ends_with("_large.png") != c.large) continue;
            ++seen;
            PngInfo info = pngInfo(root / f);
            ASSERT_TRUE(info.ok) << f;
            EXPECT_EQ(info.w, c.w) << f;
            EXPECT_EQ(info.h, c.h) << f;
            EXPECT_EQ(info.colorType, c.alpha ? 6 : 2) << f;
        }
        // Without this count a prefix that matches nothing would pass unnoticed.
        EXPECT_GT(seen, 0) << c.prefix;
    }
}

// Offsets assume the plain 44-byte header: 12 bytes of RIFF, 24 of a "fmt " chunk with 16 bytes of
// data, and 8 of the "data" chunk header.
void checkSounds(const fs::path& root) {
    std::vector<std::string> names(std::begin(SOUND_NAMES), std::end(SOUND_NAMES));
    names.push_back("bg_music");
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string s = readFile(root / ("Sound/" + name + ".wav"));
        ASSERT_GE(s.size(), 44u);
        ASSERT_EQ(s.substr(0, 4), "RIFF");
        ASSERT_EQ(s.substr(8, 8), "WAVEfmt ");
        // The RIFF size leaves out the 8 bytes of its own tag and size field.
        EXPECT_EQ(le32(s, 4), s.size() - 8);
        EXPECT_EQ(le16(s, 20), 1);  // PCM
        EXPECT_EQ(le16(s, 22), 1);  // mono
        EXPECT_EQ(le32(s, 24), 44100u);
        EXPECT_EQ(le16(s, 34), 16);
        ASSERT_EQ(s.substr(36, 4), "data");
        const uint32_t bytes = le32(s, 40);
        // The samples must run exactly to the end of the file, which also keeps the peak loop
        // within the string.
        ASSERT_EQ(bytes, s.size() - 44);
        const size_t n = bytes / 2;
        const double seconds = n / 44100.0;
        int peak = 0;
        // The int16_t cast brings back the sign: bytes FF FF read as 65535 and become -1. Widening
        // to int before abs lets -32768 become 32768, which then fails the clipping limit.
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(int16_t(le16(s, 44 + 2 * i)))));
        EXPECT_GT(peak, 3000) << "too quiet";
        EXPECT_LT(peak, 32000) << "clips";
        if (name == "bg_music") {
            EXPECT_GE(seconds, 30.0);
            EXPECT_LE(seconds, 60.0);
            // The loop's end runs into its start without a jump.
            int first = int16_t(le16(s, 44)), last = int16_t(le16(s, 44 + 2 * (n - 1)));
            EXPECT_LT(std::abs(first - last), 600);
        } else {
            EXPECT_GE(seconds, 0.05);
            EXPECT_LE(seconds, 2.5);
        }
    }
}

// One run of the generator (a few seconds) serves every check.
TEST(AssetGen, WritesEveryListedPictureAndSoundInTheFormatsTheGameLoads) {
    const fs::path dir = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The log lies beside this folder, not in it, or checkListing would count it as an unlisted
    // file.
    const fs::path root = dir / "assets";
    ASSERT_EQ(run("--out \"" + root.string() + "\"", dir / "log.txt"), 0) << readFile(dir / "log.txt");
    const Listing listed = readManifest(root / "generated.txt");
    {
        SCOPED_TRACE("listing");
        checkListing(root, listed);
    }
    {
        SCOPED_TRACE("pictures");
        checkPictures(root, listed);
    }
    {
        SCOPED_TRACE("sounds");
        checkSounds(root);
    }
    fs::remove_all(dir);
}

TEST(AssetGenCli, BadArgumentsAndUnwritableFolderFailWithAMessage) {
    const fs::path dir = fs::temp_directory_path() / ("assetgen_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "log.txt";
    // Exit code 2 marks bad arguments and 1 a folder that cannot be written, so the two kinds of
    // failure stay apart.
    EXPECT_EQ(run("", log), 2);
    EXPECT_NE(readFile(log).find("usage"), std::string::npos);
    EXPECT_EQ(run("--bogus", log), 2);
    // A plain file where the output folder should be.
    std::ofstream(dir / "file") << "x";
    // No folder can be made below a plain file, whatever rights the user has, so this fails for
    // root too.
    EXPECT_EQ(run("--out \"" + (dir / "file" / "assets").string() + "\"", log), 1);
    EXPECT_NE(readFile(log).find("cannot"), std::string::npos) << readFile(log);
    fs::remove_all(dir);
}

}  // namespace
