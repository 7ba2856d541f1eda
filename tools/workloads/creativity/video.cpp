// sv-video: the video editor of the Creativity scenario. It renders the frames of a short
// title sequence with cairo and pango (gradients, particles, a logo, titles and a timecode),
// encodes them into a compressed stream (Y'CbCr 4:2:0, key frames and difference frames,
// deflated with zlib), and plays the stream back, checking every frame.
//
//   sv-video prepare|run|verify
#include "shared/CairoPtr.h"
#include "shared/Files.h"
#include "shared/Opids.h"
#include "shared/OpTimer.h"
#include "shared/Workload.h"
#include "shared/WorkloadError.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace workload;

namespace {

// Renders an animated title sequence, encodes it into a compressed clip file and plays that file
// back. Prepare draws a logo PNG with cairo and pango. Run draws each frame into one reused cairo
// surface, converts it to 4:2:0 Y'CbCr planes and hands them to an Encoder. The Encoder appends
// key or difference frames, deflated with zlib and checksummed, to one in-memory stream that is
// written to clip.svv at the end. Run then reads the file back; Play decodes each frame through
// Walk and checks its CRC, and the count is written to playback.txt. Verify walks the stream
// without decoding and compares its header and that count with FrameCount and FrameSize.
const char* const kLogo = "logo.png";
const char* const kStream = "clip.svv";
const char* const kPlayed = "playback.txt";
constexpr int kFps = 30;
// Frames whose index is a multiple of this are stored whole; every other frame is stored as a
// difference to the previous one.
constexpr int kKeyInterval = 30;
// Every stream begins with these four bytes, and Walk rejects anything else.
constexpr char kMagic[4] = {'S', 'V', 'V', '1'};

int FrameCount(const Workload& w)
{
    return static_cast<int>(w.Count(180, 6));
}

void FrameSize(const Workload& w, int& width, int& height)
{
    // & ~1 clears the low bit, rounding down to an even number, e.g. 1281 becomes 1280. Height is
    // 9/16 of that, also made even: 1280 gives 720.
    width = static_cast<int>(w.Side(1280, 64)) & ~1;  // 4:2:0 wants even sizes
    height = (width * 9 / 16) & ~1;
}

// ---- prepare: the logo ---------------------------------------------------------------------

void Prepare(Workload& w)
{
    w.Fresh();
    // ARGB32, so the area outside the disk keeps alpha 0 in the PNG.
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256));
    CairoPtr cr(cairo_create(surface.get()));
    PatternPtr fill(cairo_pattern_create_radial(96, 96, 10, 128, 128, 128));
    cairo_pattern_add_color_stop_rgba(fill.get(), 0, 1.0, 0.85, 0.3, 1);
    cairo_pattern_add_color_stop_rgba(fill.get(), 1, 0.8, 0.25, 0.1, 0.9);
    cairo_arc(cr.get(), 128, 128, 120, 0, 2 * M_PI);
    cairo_set_source(cr.get(), fill.get());
    // fill_preserve keeps the circle path for the white outline stroked next.
    cairo_fill_preserve(cr.get());
    cairo_set_source_rgba(cr.get(), 1, 1, 1, 0.8);
    cairo_set_line_width(cr.get(), 6);
    cairo_stroke(cr.get());
    LayoutPtr layout(pango_cairo_create_layout(cr.get()));
    const FontPtr font(pango_font_description_from_string("DejaVu Sans Bold 64"));
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), "S25", -1);
    int tw, th;
    pango_layout_get_pixel_size(layout.get(), &tw, &th);
    // Centres the text's pixel extents on the disk's centre.
    cairo_move_to(cr.get(), 128 - tw / 2.0, 128 - th / 2.0);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    pango_cairo_show_layout(cr.get(), layout.get());
    cr.reset();
    if (cairo_surface_write_to_png(surface.get(), w.Path(kLogo).c_str()) != CAIRO_STATUS_SUCCESS)
        throw WorkloadError("cannot write " + w.Path(kLogo));
}

// ---- render --------------------------------------------------------------------------------

class Renderer {
public:
    // RGB24 has no alpha. The logo and fonts are loaded once and reused for every frame.
    Renderer(int width, int height, const std::string& logo)
        : width_(width), height_(height),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          cr_(cairo_create(surface_.get())), logo_(cairo_image_surface_create_from_png(logo.c_str())),
          title_(pango_font_description_from_string("DejaVu Sans Bold 44")),
          caption_(pango_font_description_from_string("DejaVu Sans Mono 18"))
    {
        // cairo returns an error surface rather than null for a missing or unreadable PNG, so its
        // status is checked.
        if (cairo_surface_status(logo_.get()) != CAIRO_STATUS_SUCCESS)
            throw WorkloadError("cannot read " + logo);
        // Font sizes are given for 720 rows and scaled with the frame, e.g. at 360 rows the title
        // is 22 pixels.
        const double scale = height / 720.0;
        pango_font_description_set_absolute_size(title_.get(), 44 * scale * PANGO_SCALE);
        pango_font_description_set_absolute_size(caption_.get(), 18 * scale * PANGO_SCALE);
    }

    // Draws frame n; the pixels stay in the surface until the next call.
    void Draw(int n)
    {
        cairo_t* cr = cr_.get();
        const double t = n / double(kFps), w = width_, h = height_;
        // The context is reused across frames, so any leftover transform is reset first.
        cairo_identity_matrix(cr);

        PatternPtr sky(cairo_pattern_create_linear(0, 0, 0, h));
        const double dusk = 0.5 + 0.5 * std::sin(t * 0.7);
        cairo_pattern_add_color_stop_rgb(sky.get(), 0, 0.1 + 0.3 * dusk, 0.15, 0.45 - 0.2 * dusk);
        cairo_pattern_add_color_stop_rgb(sky.get(), 0.7, 0.9, 0.45 + 0.2 * dusk, 0.3);
        cairo_pattern_add_color_stop_rgb(sky.get(), 1, 0.2, 0.1, 0.15);
        cairo_set_source(cr, sky.get());
        // The opaque gradient covers every pixel, so nothing from the previous frame survives.
        cairo_paint(cr);

        for (int layer = 0; layer < 3; ++layer) {  // hills, far to near, moving at their own pace
            // Each layer sits 10 % of the height lower and scrolls faster; e.g. layer 2 moves 0.09
            // × width per second.
            const double base = h * (0.62 + 0.1 * layer), shift = t * w * 0.03 * (layer + 1);
            cairo_move_to(cr, 0, h);
            for (int i = 0; i <= 16; ++i) {
                const double x = i * w / 16;
                cairo_line_to(cr, x, base - h * 0.06 * std::sin((x + shift) / w * 6.3 * (layer + 1) + layer));
            }
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0.1 + 0.08 * layer, 0.12 + 0.1 * layer, 0.2, 0.85);
            cairo_fill(cr);
        }

        for (int i = 0; i < 90; ++i) {  // drifting lights
            // fmod over w + 40, minus 20, wraps each light from 20 pixels past the right edge back
            // to 20 pixels before the left.
            const double x = std::fmod(i * 97.3 + t * (20 + i % 7 * 9), w + 40) - 20;
            const double y = h * 0.1 + std::fmod(i * 53.1 + 30 * std::sin(t + i), h * 0.6);
            const double r = 3 + (i % 5) * 2.5 * h / 720;
            PatternPtr glow(cairo_pattern_create_radial(x, y, 0, x, y, r));
            cairo_pattern_add_color_stop_rgba(glow.get(), 0, 1, 0.95, 0.7, 0.9);
            cairo_pattern_add_color_stop_rgba(glow.get(), 1, 1, 0.6, 0.2, 0);
            cairo_set_source(cr, glow.get());
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }

        cairo_save(cr);  // a turning star
        cairo_translate(cr, w * 0.8, h * 0.3);
        cairo_rotate(cr, t * 0.9);
        // Fourteen vertices alternate between 0.12 and 0.05 of the height, making seven points.
        // With no current point, the first cairo_line_to acts as a move_to.
        for (int i = 0; i < 14; ++i) {
            const double a = i * M_PI / 7, r = (i % 2 ? 0.05 : 0.12) * h;
            cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0.9, 0.4, 0.6);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);

        cairo_save(cr);  // the logo, fading in
        // Scales the 256-pixel logo to 18 % of the frame height.
        const double logoScale = h * 0.18 / 256;
        cairo_translate(cr, w * 0.04, h * 0.05);
        cairo_scale(cr, logoScale, logoScale);
        cairo_set_source_surface(cr, logo_.get(), 0, 0);
        // The logo's opacity rises linearly to full over the first two seconds.
        cairo_paint_with_alpha(cr, std::min(1.0, t / 2));
        cairo_restore(cr);

        cairo_move_to(cr, 0, h * 0.9);  // a sound wave
        for (int i = 0; i <= 400; ++i) {
            const double x = i * w / 400;
            cairo_line_to(cr, x, h * 0.9 + h * 0.03 * std::sin(x * 0.05 + t * 8) * std::sin(x * 0.003 + t));
        }
        cairo_set_source_rgba(cr, 0.6, 0.9, 1, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);

        // Minutes, seconds, then the frame within the second; e.g. n = 95 gives 00:03:05.
        char timecode[64];
        std::snprintf(timecode, sizeof timecode, "Evening over the hills   %02d:%02d:%02d", n / kFps / 60,
                      n / kFps % 60, n % kFps);
        Text("Sorvane Sunset", title_.get(), w * 0.06, h * 0.7, std::min(1.0, t / 1.5));
        Text(timecode, caption_.get(), w * 0.06, h * 0.8, 1);
        // Flushing completes cairo's drawing before Pixels reads the surface memory directly.
        cairo_surface_flush(surface_.get());
    }

    // Each RGB24 pixel is a 32-bit word with red in bits 16–23, green in 8–15 and blue in 0–7,
    // which is how ToPlanes unpacks it.
    const uint32_t* Pixels() const
    {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_.get()));
    }
    // The stride is returned in pixels rather than bytes. cairo may pad rows, so it can exceed the
    // width.
    int Stride() const { return cairo_image_surface_get_stride(surface_.get()) / 4; }

private:
    // Draws a half-alpha black copy 3 pixels down and right as a shadow, then the text itself at
    // the requested alpha.
    void Text(const char* text, const PangoFontDescription* font, double x, double y, double alpha)
    {
        LayoutPtr layout(pango_cairo_create_layout(cr_.get()));
        pango_layout_set_font_description(layout.get(), font);
        pango_layout_set_text(layout.get(), text, -1);
        cairo_move_to(cr_.get(), x + 3, y + 3);
        cairo_set_source_rgba(cr_.get(), 0, 0, 0, 0.5 * alpha);
        pango_cairo_show_layout(cr_.get(), layout.get());
        cairo_move_to(cr_.get(), x, y);
        cairo_set_source_rgba(cr_.get(), 1, 1, 1, alpha);
        pango_cairo_show_layout(cr_.get(), layout.get());
    }

    int width_, height_;
    SurfacePtr surface_;
    CairoPtr cr_;
    SurfacePtr logo_;
    FontPtr title_, caption_;
};

// ---- encode and play back ------------------------------------------------------------------

// A frame as Y'CbCr planes, 4:2:0: a full-size luma plane, then the two quarter-size chroma planes.
void ToPlanes(const uint32_t* pixels, int stride, int width, int height, std::vector<uint8_t>& planes)
{
    // chroma = luma / 4 holds because FrameSize keeps both sides even, so the frame divides into
    // whole 2 × 2 blocks.
    const size_t luma = static_cast<size_t>(width) * height, chroma = luma / 4;
    planes.resize(luma + 2 * chroma);
    uint8_t* y = planes.data();
    uint8_t* cb = y + luma;
    uint8_t* cr = cb + chroma;
    for (int row = 0; row < height; row += 2)
        for (int col = 0; col < width; col += 2) {
            int sumB = 0, sumR = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint32_t p = pixels[static_cast<size_t>(row + dy) * stride + col + dx];
                    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                    // Integer studio-range luma: RGB 0..255 lands in 16..235, e.g. white gives 235
                    // and black gives 16.
                    const int l = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
                    y[static_cast<size_t>(row + dy) * width + col + dx] = static_cast<uint8_t>(l);
                    sumB += (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
                    sumR += (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
                }
            // Each chroma sample is the average of the block's four values, truncated.
            const size_t c = static_cast<size_t>(row / 2) * (width / 2) + col / 2;
            cb[c] = static_cast<uint8_t>(sumB / 4);
            cr[c] = static_cast<uint8_t>(sumR / 4);
        }
}

// Back to RGB for the screen, chroma upsampled.
void ToRgb(const std::vector<uint8_t>& planes, int width, int height, std::vector<uint32_t>& rgb)
{
    const size_t luma = static_cast<size_t>(width) * height, chroma = luma / 4;
    rgb.resize(luma);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // Every 2 × 2 block shares the nearest chroma sample, so upsampling just repeats it.
            const size_t c = static_cast<size_t>(row / 2) * (width / 2) + col / 2;
            // 298 / 256 ≈ 255 / 219 undoes the 16..235 range. All terms carry 8 fractional bits,
            // removed by + 128 >> 8; e.g. Y 235 with neutral chroma gives 255.
            const int y = 298 * (planes[static_cast<size_t>(row) * width + col] - 16);
            const int u = planes[luma + c] - 128, v = planes[luma + chroma + c] - 128;
            const int r = std::clamp((y + 409 * v + 128) >> 8, 0, 255);
            const int g = std::clamp((y - 100 * u - 208 * v + 128) >> 8, 0, 255);
            const int b = std::clamp((y + 516 * u + 128) >> 8, 0, 255);
            // Alpha is forced to opaque.
            rgb[static_cast<size_t>(row) * width + col] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
}

struct FrameHeader {
    char kind;  // 'K' key frame, 'D' difference to the previous frame
    // Serialised as 17 bytes: kind, then these four fields little-endian. rawSize is the plane
    // size before compression, and crc is the CRC-32 of the decoded planes.
    uint32_t index, rawSize, packedSize, crc;
};

// Little-endian, lowest byte first; e.g. 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 255);
}

// Reads the bytes at positions at to at + 3; the caller must already have checked that they exist.
uint32_t GetU32(const std::string& in, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    return v;
}

class Encoder {
public:
    // Appends frame n (planes) to the stream.
    void Add(int n, const std::vector<uint8_t>& planes, std::string& stream)
    {
        // A key frame every kKeyInterval frames, and always on the first frame added, when there
        // is nothing to difference against.
        const bool key = n % kKeyInterval == 0 || previous_.empty();
        work_.resize(planes.size());
        for (size_t i = 0; i < planes.size(); ++i)
            work_[i] = key ? planes[i] : static_cast<uint8_t>(planes[i] - previous_[i]);
        // compressBound gives the worst-case size; compress2 then overwrites packed with the
        // actual size.
        uLongf packed = compressBound(static_cast<uLong>(work_.size()));
        out_.resize(packed);
        // zlib level 4.
        if (compress2(out_.data(), &packed, work_.data(), static_cast<uLong>(work_.size()), 4) != Z_OK)
            throw WorkloadError("zlib could not compress frame " + std::to_string(n));
        stream += key ? 'K' : 'D';
        PutU32(stream, static_cast<uint32_t>(n));
        PutU32(stream, static_cast<uint32_t>(planes.size()));
        PutU32(stream, static_cast<uint32_t>(packed));
        // The CRC covers the original planes rather than the difference, so playback checks the
        // reconstructed picture.
        PutU32(stream, static_cast<uint32_t>(crc32(0, planes.data(), static_cast<uInt>(planes.size()))));
        stream.append(reinterpret_cast<const char*>(out_.data()), packed);
        // Copies the planes so the next frame can be differenced against them.
        previous_ = planes;
    }

private:
    std::vector<uint8_t> previous_, work_, out_;
};

// The stream header is 16 bytes: the magic, then width, height and frame count.
std::string StreamHeader(int width, int height, int frames)
{
    std::string header(kMagic, 4);
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    PutU32(header, static_cast<uint32_t>(frames));
    return header;
}

// Walks the stream's frames; visit gets each header and its packed bytes. Throws on a stream
// that is cut short or malformed.
template <typename Visit>
void Walk(const std::string& stream, int& width, int& height, int& frames, Visit&& visit)
{
    // Anything shorter than the 16-byte header, or without the magic, is rejected before any field
    // is read.
    if (stream.size() < 16 || stream.compare(0, 4, kMagic, 4) != 0)
        throw WorkloadError("the stream is not a clip");
    width = static_cast<int>(GetU32(stream, 4));
    height = static_cast<int>(GetU32(stream, 8));
    frames = static_cast<int>(GetU32(stream, 12));
    size_t at = 16;
    for (int n = 0; n < frames; ++n) {
        // Checks that the 17-byte frame header fits before reading it.
        if (at + 17 > stream.size())
            throw WorkloadError("the stream ends before frame " + std::to_string(n));
        const FrameHeader h{stream[at], GetU32(stream, at + 1), GetU32(stream, at + 5), GetU32(stream, at + 9),
                            GetU32(stream, at + 13)};
        at += 17;
        // index must equal the frame's position, so a dropped or reordered frame is caught.
        if ((h.kind != 'K' && h.kind != 'D') || h.index != static_cast<uint32_t>(n) ||
            at + h.packedSize > stream.size())
            throw WorkloadError("frame " + std::to_string(n) + " of the stream is malformed");
        // visit receives a pointer to the frame's packedSize compressed bytes inside the stream.
        visit(h, stream.data() + at);
        at += h.packedSize;
    }
    // Bytes after the declared number of frames are rejected.
    if (at != stream.size())
        throw WorkloadError("the stream has bytes after its last frame");
}

// Decodes every frame, checks it against its checksum and converts it for display.
int Play(const std::string& stream)
{
    int width, height, frames;
    std::vector<uint8_t> planes, work;
    std::vector<uint32_t> screen;
    Walk(stream, width, height, frames, [&](const FrameHeader& h, const char* packed) {
        work.resize(h.rawSize);
        uLongf size = h.rawSize;
        // A difference frame needs a previous picture of the same size, so a 'D' frame that comes
        // first, or one whose size differs, fails here.
        if (uncompress(work.data(), &size, reinterpret_cast<const Bytef*>(packed), h.packedSize) != Z_OK ||
            size != h.rawSize || (h.kind == 'D' && planes.size() != h.rawSize))
            throw WorkloadError("frame " + std::to_string(h.index) + " does not decode");
        if (h.kind == 'K')
            planes.swap(work);
        else
            for (size_t i = 0; i < planes.size(); ++i)
                planes[i] = static_cast<uint8_t>(planes[i] + work[i]);
        // The CRC is checked on the rebuilt planes, which also catches any error carried forward
        // through difference frames.
        if (crc32(0, planes.data(), static_cast<uInt>(planes.size())) != h.crc)
            throw WorkloadError("frame " + std::to_string(h.index) + " decodes to the wrong picture");
        ToRgb(planes, width, height, screen);
    });
    return frames;
}

void Run(Workload& w)
{
    int width, height;
    FrameSize(w, width, height);
    const int frames = FrameCount(w);
    Renderer renderer(width, height, w.Path(kLogo));
    Encoder encoder;
    // The stream starts with its header, and Encoder::Add appends each frame in turn.
    std::string stream = StreamHeader(width, height, frames);
    std::vector<uint8_t> planes;
    OpTimer render, encode;
    w.Think(2000);
    for (int n = 0; n < frames; ++n) {
        render.Start();
        renderer.Draw(n);
        render.Stop();
        encode.Start();
        ToPlanes(renderer.Pixels(), renderer.Stride(), width, height, planes);
        encoder.Add(n, planes, stream);
        encode.Stop();
    }
    // Writing the file is counted as part of the encode time.
    encode.Start();
    Files::Write(w.Path(kStream), stream);
    encode.Stop();
    w.Record(op::VideoRender, render);
    w.Record(op::VideoEncode, encode);

    w.Think(1500);
    int played = 0;
    // The timed playback includes reading the file.
    w.Timed(op::VideoPlayback, [&] { played = Play(Files::Read(w.Path(kStream))); });
    Files::Write(w.Path(kPlayed), "frames " + std::to_string(played) + "\n");
}

void Verify(Workload& w)
{
    int width, height, frames, expectedWidth, expectedHeight;
    const std::string stream = Files::Read(w.Path(kStream));
    // A no-op visit checks the stream's structure without decompressing any frame.
    Walk(stream, width, height, frames, [](const FrameHeader&, const char*) {});
    FrameSize(w, expectedWidth, expectedHeight);
    if (frames != FrameCount(w) || width != expectedWidth || height != expectedHeight)
        throw WorkloadError("the stream holds " + std::to_string(frames) + " frames of " + std::to_string(width) +
                            "x" + std::to_string(height));
    // The stored count must match the count taken from the stream's header.
    if (Files::Read(w.Path(kPlayed)) != "frames " + std::to_string(frames) + "\n")
        throw WorkloadError("the playback did not show every frame");
}

}  // namespace

// Hands the three steps to Workload::Main under the name Creativity/Video.
int main(int argc, char** argv)
{
    return Workload::Main(argc, argv, "Creativity/Video", Prepare, Run, Verify);
}
