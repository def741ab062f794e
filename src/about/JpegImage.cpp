#include "about/JpegImage.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE declared first
#include <limits>
#include <new>
#include <type_traits>

#include <jerror.h>
#include <jpeglib.h>

namespace zalindo {
namespace {

// libjpeg's default error handler prints and exits the process, and its warnings go to stderr. We
// replace both: every failure jumps back to RunGuarded, and nothing is ever printed.
struct ErrorManager {
    jpeg_error_mgr pub; // first, so libjpeg's pointer to it also points to the whole
    std::jmp_buf failed;
    int frameMarker; // libjpeg 6b keeps the SOFn code only in a trace message
};
static_assert(std::is_standard_layout_v<ErrorManager>);

ErrorManager& ErrorsOf(j_common_ptr cinfo) {
    return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void FailDecode(j_common_ptr cinfo) {
    std::longjmp(ErrorsOf(cinfo).failed, 1);
}

// Level -1 is a warning: damaged data that libjpeg would paper over with grey or skip. A banner
// with a grey band is not the banner, so a warning fails the decode like an error. Trace messages
// (level 0 and up) are dropped, after noting the frame marker.
void OnMessage(j_common_ptr cinfo, int level) {
    ErrorManager& errors = ErrorsOf(cinfo);
    if (level < 0)
        FailDecode(cinfo);
    if (errors.pub.msg_code == JTRC_SOF)
        errors.frameMarker = errors.pub.msg_parm.i[0];
}

void DropOutput(j_common_ptr) {}

// One libjpeg decompressor with our error manager. It lives in the frame of the public function,
// outside the jump, so it is always destroyed the ordinary way.
struct Session {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};

    Session() {
        cinfo.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = FailDecode;
        errors.pub.emit_message = OnMessage;
        errors.pub.output_message = DropOutput;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Safe also when jpeg_create_decompress never ran or failed: it frees only what was made.
    ~Session() { jpeg_destroy_decompress(&cinfo); }
};

// Runs `step`, which calls libjpeg; any failure inside it lands here and makes the result false.
// A longjmp must not leave a frame holding an object with a destructor: `step` and the helpers it
// calls keep only plain pointers and numbers, and everything else lives in the caller.
template <typename Step> bool RunGuarded(Session& session, const Step& step) {
    if (setjmp(session.errors.failed) != 0)
        return false;
    step();
    return true;
}

bool FitsLibjpegSize(std::span<const std::uint8_t> bytes) {
    return !bytes.empty() && bytes.size() <= std::numeric_limits<unsigned long>::max();
}

void Open(Session& session, std::span<const std::uint8_t> bytes) {
    jpeg_create_decompress(&session.cinfo);
    session.cinfo.mem->max_memory_to_use = MaxJpegWorkingMemory;
    jpeg_mem_src(&session.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

bool SaneSide(JDIMENSION side) {
    return side >= 1 && side <= static_cast<JDIMENSION>(MaxJpegSide);
}

// What we agree to decode, judged from the header alone. Progressive pictures are refused: they
// make libjpeg hold the whole picture's coefficients and may carry any number of scans, and we
// have no use for them.
bool Acceptable(const jpeg_decompress_struct& cinfo) {
    if (!SaneSide(cinfo.image_width) || !SaneSide(cinfo.image_height))
        return false;
    if (cinfo.progressive_mode || cinfo.data_precision != 8)
        return false;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        return cinfo.num_components == 1;
    case JCS_YCbCr:
    case JCS_RGB:
        return cinfo.num_components == 3;
    default:
        return false;
    }
}

void ReadPicture(Session& session, std::span<const std::uint8_t> bytes, DecodedImage& image) {
    jpeg_decompress_struct& cinfo = session.cinfo;
    Open(session, bytes);
    jpeg_read_header(&cinfo, TRUE);
    if (!Acceptable(cinfo))
        FailDecode(reinterpret_cast<j_common_ptr>(&cinfo));

    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW; // the exact integer transform: the same pixels on every machine
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height)
        FailDecode(reinterpret_cast<j_common_ptr>(&cinfo));

    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 3;
    // The output grows row by row, so a forged header in front of a few bytes of data costs a row
    // or two, not the whole declared picture.
    while (cinfo.output_scanline < cinfo.output_height) {
        const std::size_t filled = image.rgb.size();
        image.rgb.resize(filled + stride);
        JSAMPROW row = image.rgb.data() + filled;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            FailDecode(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    jpeg_finish_decompress(&cinfo); // reads up to EOI, so a missing tail is noticed too
}

} // namespace

std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes) {
    if (!FitsLibjpegSize(bytes))
        return std::nullopt;
    try {
        Session session;
        DecodedImage image;
        if (!RunGuarded(session, [&] { ReadPicture(session, bytes, image); }))
            return std::nullopt;
        image.rgb.shrink_to_fit();
        return image;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<JpegHeader> ReadJpegHeader(std::span<const std::uint8_t> bytes) {
    if (!FitsLibjpegSize(bytes))
        return std::nullopt;
    Session session;
    jpeg_decompress_struct& cinfo = session.cinfo;
    const bool read = RunGuarded(session, [&] {
        Open(session, bytes);
        jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
    });
    if (!read)
        return std::nullopt;

    JpegHeader header;
    header.width = static_cast<int>(cinfo.image_width);
    header.height = static_cast<int>(cinfo.image_height);
    header.components = cinfo.num_components;
    header.bitsPerSample = cinfo.data_precision;
    header.frameMarker = session.errors.frameMarker;
    header.progressive = cinfo.progressive_mode != FALSE;
    header.arithmetic = cinfo.arith_code != FALSE;
    header.jfif = cinfo.saw_JFIF_marker != FALSE;
    for (int i = 0; i < cinfo.num_components; ++i)
        header.sampling.push_back(
            {cinfo.comp_info[i].h_samp_factor, cinfo.comp_info[i].v_samp_factor});
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == JPEG_COM) {
            header.comment.assign(reinterpret_cast<const char*>(marker->data), marker->data_length);
            break;
        }
    }
    return header;
}

} // namespace zalindo
