/*
 * Tests WriteJpeg by writing a synthetic picture and reading it back through libjpeg with
 * DecodeJpeg. The checks cover size, component count, the quantisation tables against libjpeg's
 * own quality-80 tables, and sample pixel colours. They also check that RGB and BGRX rows decode
 * alike, that an earlier file at the path is written over, and that a path that cannot be created,
 * or a full disk, raises an error. Tests share only the scratch folder; each builds its own
 * Picture and file name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "draw/jpeg_writer.h"
#include "file_test_util.h"
#include "jpeg_test_util.h"
#include "rtl/errors.h"

namespace gorva {
namespace {

using testing::DecodedJpeg;
using testing::DecodeJpeg;
using testing::Quality80Tables;
using testing::QuantTables;
using testing::RunErrorText;

// In a folder of this test program's own: ctest runs several programs at once.
std::string TempPath(const std::string& name) {
    // A function-local static, so the folder is made once, on the first call, and every test of
    // this program writes into it.
    static const testing::ScratchDir dir;
    return dir / name;
}

// A white picture with a black frame and a red block, in both memory layouts.
struct Picture {
    static constexpr int w = 632, h = 341;
    std::vector<unsigned char> rgb = std::vector<unsigned char>(w * h * 3, 255);
    // Filled with 255 and never rewritten at byte 3, so the padding byte of every BGRX pixel stays
    // 255.
    std::vector<unsigned char> bgrx = std::vector<unsigned char>(w * h * 4, 255);
    Picture() {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char r = 255, g = 255, b = 255;
                // The frame is 3 pixels wide on each edge, and the red block covers x and y from
                // 100 to 199, clear of the frame.
                if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) r = g = b = 0;
                if (x >= 100 && x < 200 && y >= 100 && y < 200) g = b = 0;
                unsigned char* p = &rgb[(y * w + x) * 3];
                p[0] = r, p[1] = g, p[2] = b;
                unsigned char* q = &bgrx[(y * w + x) * 4];
                q[0] = b, q[1] = g, q[2] = r;
            }
    }
};

TEST(JpegWriterTest, DecodesToThePictureSizeWithQuality80Tables) {
    Picture pic;
    const std::string path = TempPath("quality.jpg");
    WriteJpeg(path, pic.w, pic.h, pic.rgb.data(), pic.w * 3);
    const DecodedJpeg d = DecodeJpeg(path);
    EXPECT_EQ(d.width, 632);
    EXPECT_EQ(d.height, 341);
    EXPECT_EQ(d.components, 3);

    const QuantTables ref = Quality80Tables();
    for (int t = 0; t < 2; ++t) {
        ASSERT_TRUE(d.has_quant[t]) << "table " << t;
        for (int i = 0; i < DCTSIZE2; ++i)
            EXPECT_EQ(d.quant[t][i], ref.q[t][i]) << "table " << t << " entry " << i;
    }
    // Quality 80 scales the standard tables by 40 %: 16 -> 6 and 17 -> 7.
    EXPECT_EQ(d.quant[0][0], 6u);
    EXPECT_EQ(d.quant[1][0], 7u);

    // The picture survives: the middle of the red block and the white field.
    const unsigned char* red = &d.rgb[(150 * d.width + 150) * 3];
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 50);
    const unsigned char* white = &d.rgb[(300 * d.width + 400) * 3];
    EXPECT_GT(white[0] + white[1] + white[2], 3 * 240);
}

TEST(JpegWriterTest, BgrxRowsGiveTheSameFileAsRgbRows) {
    Picture pic;
    const std::string a = TempPath("rgb.jpg"), b = TempPath("bgrx.jpg");
    WriteJpeg(a, pic.w, pic.h, pic.rgb.data(), pic.w * 3, PixelLayout::kRgb24);
    WriteJpeg(b, pic.w, pic.h, pic.bgrx.data(), pic.w * 4, PixelLayout::kBgrx32);
    // Compares the decoded pixels, not the bytes of the two files.
    EXPECT_EQ(DecodeJpeg(a).rgb, DecodeJpeg(b).rgb);
}

TEST(JpegWriterTest, ReplacesAnEarlierFile) {
    Picture pic;
    const std::string path = TempPath("replace.jpg");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // 200000 'x' bytes stand at the path first, so the decode only gives width 632 if
        // WriteJpeg wrote over them.
        std::fputs(std::string(200000, 'x').c_str(), f);
        std::fclose(f);
    }
    WriteJpeg(path, pic.w, pic.h, pic.rgb.data(), pic.w * 3);
    EXPECT_EQ(DecodeJpeg(path).width, 632);
}

TEST(JpegWriterTest, FileThatCannotBeCreatedRaisesNamingIt) {
    Picture pic;
    // The subfolder is never made inside the scratch folder, so the file cannot be opened.
    const std::string path = TempPath("no-such-folder/Truss.jpg");
    const std::string text = RunErrorText([&] { WriteJpeg(path, pic.w, pic.h, pic.rgb.data(), pic.w * 3); });
    EXPECT_NE(text.find("no-such-folder/Truss.jpg"), std::string::npos) << text;
}

TEST(JpegWriterTest, FullDiskRaises) {
    std::FILE* probe = std::fopen("/dev/full", "wb");
    if (!probe) GTEST_SKIP() << "no /dev/full here";
    std::fclose(probe);
    Picture pic;
    EXPECT_THROW(WriteJpeg("/dev/full", pic.w, pic.h, pic.rgb.data(), pic.w * 3), RunError);
}

}  // namespace
}  // namespace gorva
