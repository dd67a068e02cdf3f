#include "draw/jpeg_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "rtl/errors.h"

namespace gorva {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return.
// Unwinding a C++ exception through the library's C frames is not safe, so
// the handler jumps back to WriteJpeg, which cleans up and raises.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (none are expected when encoding) are not shown to anybody.
void OnMessage(j_common_ptr) {}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

void WriteJpeg(const std::string& path, int width, int height, const std::uint8_t* pixels,
               std::size_t stride, PixelLayout layout, int quality) {
    if (width <= 0 || height <= 0) throw RunError("Cannot write an empty picture to " + Quoted(path));

    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (!file) throw RunError("Cannot create file " + Quoted(path) + ". " + std::strerror(errno));

    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = OnMessage;
    err.message[0] = '\0';

    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        throw RunError("Cannot write file " + Quoted(path) + ". " + err.message);
    }

    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = layout == PixelLayout::kRgb24 ? 3 : 4;
    cinfo.in_color_space = layout == PixelLayout::kRgb24 ? JCS_RGB : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    // The last bytes reach the disk only here; a full disk shows up now.
    const bool failed = std::ferror(file) != 0;
    const int close_errno = std::fclose(file) != 0 ? errno : 0;
    if (failed || close_errno != 0)
        throw RunError("Cannot write file " + Quoted(path) + ". " +
                       std::strerror(close_errno != 0 ? close_errno : EIO));
}

}  // namespace gorva
