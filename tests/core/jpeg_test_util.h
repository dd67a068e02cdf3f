// Reading back the pictures the program writes. No test framework in here:
// the window tests (Qt Test) check "Truss.jpg" with it too.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace gorva::testing {

struct DecodedJpeg {
    int width = 0, height = 0, components = 0;
    unsigned quant[2][DCTSIZE2] = {};
    bool has_quant[2] = {};
    std::vector<unsigned char> rgb;
};

// The picture as RGB rows, with the quantisation tables the file carries;
// a file that cannot be opened gives width and height 0.
inline DecodedJpeg DecodeJpeg(const std::string& path) {
    DecodedJpeg d;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return d;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // What the file holds (a colour JPEG has three components), not what the
    // decoder is asked to give back.
    d.components = cinfo.num_components;
    for (int t = 0; t < 2; ++t) {
        if (!cinfo.quant_tbl_ptrs[t]) continue;
        d.has_quant[t] = true;
        for (int i = 0; i < DCTSIZE2; ++i) d.quant[t][i] = cinfo.quant_tbl_ptrs[t]->quantval[i];
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = d.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * d.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return d;
}

struct QuantTables {
    unsigned q[2][DCTSIZE2] = {};
};

// The tables libjpeg itself makes for quality 80, which the picture file
// must carry: the expected values come from the library, not from the writer.
inline QuantTables Quality80Tables() {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    QuantTables tables;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < DCTSIZE2; ++i) tables.q[t][i] = c.quant_tbl_ptrs[t]->quantval[i];
    jpeg_destroy_compress(&c);
    return tables;
}

}  // namespace gorva::testing
