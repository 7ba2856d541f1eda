// sv-photos: the photo editor of the Creativity scenario. It imports a batch of camera JPEGs
// (landscapes drawn by "prepare" from fractal noise, so they have the fine detail of real
// photos), applies an edit preset to each (auto levels, a gaussian blur for noise, an unsharp
// mask), resizes each for the web and as a thumbnail, and exports them as JPEG and PNG.
//
//   sv-photos prepare|run|verify
#include "shared/Files.h"
#include "shared/Opids.h"
#include "shared/OpTimer.h"
#include "shared/Random.h"
#include "shared/Workload.h"
#include "shared/WorkloadError.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

using namespace workload;

namespace {

// Generates a batch of synthetic landscape JPEGs, then runs a batch photo edit over them and
// checks the exports. Prepare renders each landscape from value noise seeded by kSeed plus the
// photo index and writes it to Import at quality 92. Run decodes each import into one reused Image
// and edits it in place: auto levels, then a blur, then an unsharp mask against a second blur. It
// then resamples the photo to a third of each side, resamples that web copy to a thumbnail, writes
// all three to Export and times the four stages. Verify decodes the exports and compares their
// sizes with the import, relying on every step using the same PhotoCount.
constexpr uint64_t kSeed = 0x50484F54ull;
constexpr int kThumbnail = 320;  // longest side
constexpr int kWebDivisor = 3;   // the web copy has a third of the side

// Packed 8-bit RGB with no row padding, so row y starts at y × width × 3 and the buffer holds
// width × height × 3 bytes. The JPEG and PNG calls below pass rows or the whole buffer on that
// assumption.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows of width × 3 bytes

    // Makes room for w × h pixels; the contents are left for the caller to overwrite. An editor
    // keeps its buffers from picture to picture rather than asking the system for fresh pages.
    void Resize(int w, int h)
    {
        width = w;
        height = h;
        // The cast makes the byte count multiply in size_t rather than int.
        rgb.resize(static_cast<size_t>(w) * h * 3);
    }
    // The pointer goes into rgb, so it is valid only until a later Resize reallocates the vector.
    uint8_t* Row(int y) { return rgb.data() + static_cast<size_t>(y) * width * 3; }
};

// The index is zero-based but names count from 1, padded to four digits; e.g. index 0 with suffix
// "_web.png" gives IMG_0001_web.png.
std::string PhotoName(int index, const char* suffix)
{
    char name[64];
    std::snprintf(name, sizeof name, "IMG_%04d%s", index + 1, suffix);
    return name;
}

// ---- JPEG and PNG --------------------------------------------------------------------------

// libjpeg reports errors through a callback that must not return; it jumps back to the call.
struct JpegError {
    // manager must stay the first member: OnJpegError receives the library's err pointer, which
    // points at manager, and casts it back to the whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit. It formats libjpeg's message into the JpegError buffer, then longjmps
// to the setjmp in DecodeJpeg or EncodeJpeg, so control never returns into the library.
void OnJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    longjmp(error->jump, 1);
}

// Only C objects live in these two functions, so the jump skips no destructor.
bool DecodeJpeg(const std::string& data, Image& image, std::string& why)
{
    jpeg_decompress_struct info;
    JpegError error;
    // The error manager is installed before jpeg_create_decompress, so failures during creation
    // already reach OnJpegError.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    // setjmp returns 0 on the first pass. After a libjpeg error it returns here with 1, the object
    // is destroyed and the formatted message becomes why.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        why = error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // Decodes straight from the string's bytes, so data must outlive the decompression.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Set between reading the header and starting decompression, so libjpeg converts its output to
    // three-channel RGB, matching Image's layout.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output dimensions are known only after jpeg_start_decompress. Passing the same Image for
    // every photo lets the buffer be reused.
    image.Resize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    // output_scanline advances by the rows actually read, so the loop ends after the last row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.Row(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool EncodeJpeg(Image& image, int quality, std::string& out, std::string& why)
{
    jpeg_compress_struct info;
    JpegError error;
    // jpeg_mem_dest fills buffer and size with a library-allocated memory block, which is released
    // with free on both the success and the error path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        free(buffer);
        why = error.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space and input fields must be set
    // before it.
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = image.Row(static_cast<int>(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The final size is known only after jpeg_finish_compress has flushed the last bytes, so the
    // copy waits until then.
    out.assign(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return true;
}

// The file is written only when encoding succeeded; a failure becomes a WorkloadError naming the
// path.
void WriteJpeg(Image& image, int quality, const std::string& path)
{
    std::string data, why;
    if (!EncodeJpeg(image, quality, data, why))
        throw WorkloadError("cannot encode " + path + ": " + why);
    Files::Write(path, data);
}

Image ReadJpeg(const std::string& path)
{
    Image image;
    std::string why;
    if (!DecodeJpeg(Files::Read(path), image, why))
        throw WorkloadError("cannot decode " + path + ": " + why);
    return image;
}

// Uses libpng's simplified API. Row stride 0 means rows are packed at width × 3 bytes, which is
// Image's layout.
void WritePng(Image& image, const std::string& path)
{
    // The png_image must be zeroed and given its version before any simplified-API call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr))
        throw WorkloadError("cannot write " + path + ": " + png.message);
}

Image ReadPng(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image image;
    if (png_image_begin_read_from_file(&png, path.c_str())) {
        // Setting format after the header is read asks libpng to convert whatever the file stores
        // into 8-bit RGB.
        png.format = PNG_FORMAT_RGB;
        image.Resize(static_cast<int>(png.width), static_cast<int>(png.height));
        if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr))
            return image;
    }
    // The message is copied before png_image_free releases the struct's state.
    const std::string why = png.message;
    png_image_free(&png);
    throw WorkloadError("cannot read " + path + ": " + why);
}

// ---- prepare: landscapes -------------------------------------------------------------------

class Noise {
public:
    explicit Noise(uint64_t seed) : seed_(seed) {}

    // Smooth value noise on a unit lattice, 0 to 1.
    double At(double x, double y) const
    {
        // Lattice corners come from floor, so negative coordinates still pick the cell below, e.g.
        // x = −0.3 uses corners −1 and 0.
        const double fx = std::floor(x), fy = std::floor(y);
        const int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
        double tx = x - fx, ty = y - fy;
        // Smoothstep 3t² − 2t³ flattens the blend's slope to zero at cell edges, so cell borders
        // show no creases; e.g. t = 0.25 becomes 0.15625.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const double a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
        const double c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
        // Bilinear blend of the four corners: along the top edge a..b by tx, along the bottom edge
        // c..d by tx, then between the two by ty.
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }

    // Fractal sum of octaves, 0 to about 1.
    double Fractal(double x, double y, int octaves) const
    {
        // Each octave halves the amplitude, starting at 0.5, so the sum stays below 1; e.g. six
        // octaves reach at most 0.984375.
        double sum = 0, amplitude = 0.5, scale = 1;
        for (int o = 0; o < octaves; ++o) {
            sum += amplitude * At(x * scale, y * scale);
            amplitude *= 0.5;
            scale *= 2.03;
        }
        return sum;
    }

private:
    // Hashes the integer corner with the seed. The same (x, y, seed) always yields the same value,
    // so neighbouring cells agree on their shared corners.
    double Lattice(int64_t x, int64_t y) const
    {
        uint64_t h = seed_ ^ (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
                     (static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full);
        h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        // Keeps the top 53 bits of the hash and scales them into [0, 1).
        return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
    }

    uint64_t seed_;
};

// Clamps to [0, 255], then rounds to nearest by adding 0.5 before truncating; e.g. 254.6 gives 255
// and −3 gives 0.
uint8_t Clamp8(double v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

// A landscape: sky with a sun, two mountain ranges, a meadow with grass texture, sensor noise.
Image Landscape(int width, int height, uint64_t seed)
{
    Image image;
    image.Resize(width, height);
    const Noise noise(seed);
    Random random(seed);
    const double sunX = width * (0.2 + 0.6 * random.Unit()), sunY = height * (0.12 + 0.15 * random.Unit());
    const double sunR = height * 0.05;
    const double warm = random.Unit();
    // Per-column heights of the two ridges. Rows above far[x] are sky, rows between far[x] and
    // near[x] are mountain, and rows below near[x] are meadow. Where far[x] ≥ near[x], the
    // mountain band is empty in that column.
    std::vector<double> far(width), near(width);
    for (int x = 0; x < width; ++x) {
        // Dividing by height rather than width keeps noise features at the same scale in both
        // axes.
        const double u = x / double(height);
        far[x] = height * (0.30 + 0.22 * noise.Fractal(u * 3, 1.5, 6));
        near[x] = height * (0.50 + 0.18 * noise.Fractal(u * 5, 7.5, 6));
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        const double v = y / double(height);
        for (int x = 0; x < width; ++x) {
            const double u = x / double(height);
            double r, g, b;
            if (y < far[x]) {
                // Only fractal values above 0.45 produce cloud, and they are scaled by 2.2.
                const double cloud = std::max(0.0, noise.Fractal(u * 4, v * 9, 5) - 0.45) * 2.2;
                r = 90 + 120 * v + 60 * warm * v + 150 * cloud;
                g = 140 + 90 * v + 150 * cloud;
                b = 230 - 30 * v + 25 * cloud;
                const double d = std::hypot(x - sunX, y - sunY);
                // Within four sun radii the sun adds light: full strength inside the disk, then
                // falling as (sunR/d)², e.g. 0.25 at twice the radius.
                if (d < sunR * 4) {
                    const double glow = d < sunR ? 1.0 : std::pow(sunR / d, 2.0);
                    r += 200 * glow;
                    g += 180 * glow;
                    b += 120 * glow;
                }
            } else if (y < near[x]) {
                const double rock = noise.Fractal(u * 40, v * 40, 5);
                // haze is 1 on the far ridge line and falls by 1 for every 0.4 × height below it.
                const double haze = 1 - (y - far[x]) / (height * 0.4);
                r = 80 + 70 * rock + 60 * haze;
                g = 85 + 60 * rock + 70 * haze;
                b = 105 + 50 * rock + 90 * haze;
            } else {
                const double grass = noise.Fractal(u * 120, v * 30, 5);
                const double shade = noise.Fractal(u * 6, v * 6, 3);
                r = 40 + 60 * grass + 50 * shade * warm;
                g = 90 + 100 * grass + 30 * shade;
                b = 30 + 30 * grass;
            }
            // The same grain offset goes to all three channels, so the noise changes brightness
            // rather than hue.
            const double grain = (random.Unit() - 0.5) * 14;
            row[3 * x] = Clamp8(r + grain);
            row[3 * x + 1] = Clamp8(g + grain);
            row[3 * x + 2] = Clamp8(b + grain);
        }
    }
    return image;
}

// Prepare, Run and Verify all take the batch size from here, so they agree on it.
int PhotoCount(const Workload& w)
{
    return static_cast<int>(w.Count(6));
}

void Prepare(Workload& w)
{
    w.Fresh();
    Files::MakeDir(w.Path("Import"));
    Files::MakeDir(w.Path("Export"));
    // Height is two thirds of width, e.g. a width of 2400 gives 1600.
    const int width = static_cast<int>(w.Side(2400)), height = width * 2 / 3;
    for (int i = 0; i < PhotoCount(w); ++i) {
        // Each photo gets its own seed, kSeed plus its index, so a rerun of prepare reproduces the
        // batch.
        Image photo = Landscape(width, height, kSeed + static_cast<uint64_t>(i));
        WriteJpeg(photo, 92, w.Path("Import/" + PhotoName(i, ".jpg")));
    }
}

// ---- run: edit, resize, export -------------------------------------------------------------

// Auto levels: stretches each channel so that its darkest and brightest 0.5 % reach 0 and 255.
void AutoLevels(Image& image)
{
    std::array<std::array<uint32_t, 256>, 3> histogram{};
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            ++histogram[c][image.rgb[3 * i + c]];
    std::array<std::array<uint8_t, 256>, 3> table{};
    for (int c = 0; c < 3; ++c) {
        // clip is 0.5 % of the pixels; e.g. 2400 × 1600 = 3,840,000 pixels gives 19,200.
        const size_t clip = pixels / 200;
        int low = 0, high = 255;
        // low stops at the first value where the running count from the dark end exceeds clip. The
        // next loop finds high the same way from the bright end.
        for (size_t sum = 0; low < 255 && (sum += histogram[c][low]) <= clip;)
            ++low;
        for (size_t sum = 0; high > 0 && (sum += histogram[c][high]) <= clip;)
            --high;
        // When the clipped range collapses (high ≤ low), scale 1 only shifts values down by low.
        const double scale = high > low ? 255.0 / (high - low) : 1.0;
        for (int v = 0; v < 256; ++v)
            table[c][v] = Clamp8((v - low) * scale);
    }
    // The per-channel lookup table is applied to every pixel in a second pass.
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            image.rgb[3 * i + c] = table[c][image.rgb[3 * i + c]];
}

// The working buffers of the edits, kept from photo to photo.
struct Scratch {
    // blur holds the horizontal blur pass with 4 fractional bits, and resample holds the
    // unnormalised horizontal resampling pass. smooth and mask are the two blur outputs that Edit
    // needs.
    std::vector<uint16_t> blur;
    std::vector<int> resample;
    Image smooth, mask;
};

// A separable gaussian blur (sigma 1.2) in fixed point, edges repeated.
void Blur(const Image& in, Image& blurred, Scratch& scratch)
{
    // Radius 3 is 2.5 sigma.
    constexpr int radius = 3;
    int kernel[2 * radius + 1];
    int total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += kernel[k + radius] = static_cast<int>(std::lround(256 * std::exp(-(k * k) / (2 * 1.2 * 1.2))));
    const int w = in.width, h = in.height;
    // Across: each row padded with copies of its edge pixels, so the inner loop needs no tests.
    std::vector<uint16_t>& pass = scratch.blur;
    pass.resize(static_cast<size_t>(w) * h * 3);
    // Holds one row with radius pixels of padding on each side.
    std::vector<uint8_t> padded(static_cast<size_t>(w + 2 * radius) * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = in.rgb.data() + static_cast<size_t>(y) * w * 3;
        std::copy(row, row + w * 3, padded.begin() + radius * 3);
        for (int k = 0; k < radius; ++k)
            for (int c = 0; c < 3; ++c) {
                padded[k * 3 + c] = row[c];
                padded[(w + radius + k) * 3 + c] = row[(w - 1) * 3 + c];
            }
        uint16_t* out = pass.data() + static_cast<size_t>(y) * w * 3;
        // x runs over bytes and the taps step by 3, so each channel only meets its own channel.
        for (int x = 0; x < w * 3; ++x) {
            int sum = 0;
            for (int k = 0; k <= 2 * radius; ++k)
                sum += kernel[k] * padded[x + k * 3];
            // A flat 200 gives 200 × 768 × 16 / 768 = 3200, which is 200.0 with 4 fractional bits.
            // The maximum, 255 × 16, fits in uint16.
            out[x] = static_cast<uint16_t>((sum * 16 + total / 2) / total);  // 4 bits of fraction
        }
    }
    // Down: the rows above and below, clamped at the edges.
    blurred.Resize(w, h);
    std::vector<int> sum(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        for (int k = -radius; k <= radius; ++k) {
            // Rows beyond the top or bottom clamp to the edge row, which repeats it.
            const uint16_t* row = pass.data() + static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w * 3;
            const int weight = kernel[k + radius];
            for (int x = 0; x < w * 3; ++x)
                sum[x] += weight * row[x];
        }
        uint8_t* out = blurred.Row(y);
        // Dividing by total × 16 removes both the kernel gain and the 4 fractional bits; the +
        // divisor / 2 rounds to nearest.
        const int divisor = total * 16;
        for (int x = 0; x < w * 3; ++x)
            out[x] = static_cast<uint8_t>(std::min(255, (sum[x] + divisor / 2) / divisor));
    }
}

// Unsharp mask: adds back amount × (image − blurred) to sharpen the detail.
void Sharpen(Image& image, const Image& blurred, double amount)
{
    // amount in 8.8 fixed point, so 0.8 becomes 204.
    const int fixed = static_cast<int>(amount * 256);
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        // e.g. pixel 150, blurred 140, fixed 204: 150 + 10 × 204 / 256 = 150 + 7 = 157. Negative
        // differences truncate toward zero.
        const int v = image.rgb[i] + ((image.rgb[i] - blurred.rgb[i]) * fixed) / 256;
        image.rgb[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}

// The edit preset: levels, then noise reduction (blur) and the mask of a stronger blur to sharpen.
void Edit(Image& image, Scratch& scratch)
{
    AutoLevels(image);
    // smooth is the noise-reduced picture. Blurring it again gives mask, so sharpening adds back
    // 0.8 × (smooth − mask), restoring detail that survived the first blur.
    Blur(image, scratch.smooth, scratch);
    Blur(scratch.smooth, scratch.mask, scratch);
    Sharpen(scratch.smooth, scratch.mask, 0.8);
    // The swap hands the result to image without copying and leaves image's old buffer in
    // scratch.smooth for the next photo.
    std::swap(image, scratch.smooth);
}

// Area-correct resampling with a triangle filter as wide as the scale, separable.
void Resample(const Image& in, Image& result, int width, int height, Scratch& scratch)
{
    struct Tap {
        int first;
        std::vector<int> weights;  // sum 4096
    };
    // For each output sample, weights the input samples within support of its centre with a
    // triangle. support is the scale when shrinking and 1 when enlarging.
    auto taps = [](int from, int to) {
        std::vector<Tap> out(to);
        const double scale = double(from) / to;
        const double support = std::max(1.0, scale);
        for (int i = 0; i < to; ++i) {
            // e.g. 2400 → 800 gives scale 3. Output 0 centres at 1.5 and takes inputs 0 to 5
            // (first is clamped from −2), with weights 0.667, 1, 0.667, 0.333, 0, 0 before
            // normalising.
            const double center = (i + 0.5) * scale;
            const int first = std::max(0, static_cast<int>(std::floor(center - support)));
            const int last = std::min(from - 1, static_cast<int>(std::ceil(center + support)));
            std::vector<double> w;
            double sum = 0;
            for (int s = first; s <= last; ++s) {
                const double d = std::fabs(s + 0.5 - center) / support;
                w.push_back(std::max(0.0, 1 - d));
                sum += w.back();
            }
            out[i].first = first;
            int given = 0;
            for (double v : w) {
                out[i].weights.push_back(static_cast<int>(std::lround(v / sum * 4096)));
                given += out[i].weights.back();
            }
            // Rounding can leave the integer weights off 4096. The difference goes to the middle
            // tap, so every output's weights sum to exactly 4096 and flat areas keep their value.
            out[i].weights[w.size() / 2] += 4096 - given;
        }
        return out;
    };
    const auto across = taps(in.width, width), down = taps(in.height, height);
    std::vector<int>& pass = scratch.resample;
    // The intermediate pass already has the output width but still the input height.
    pass.resize(static_cast<size_t>(width) * in.height * 3);
    for (int y = 0; y < in.height; ++y) {
        const uint8_t* row = in.rgb.data() + static_cast<size_t>(y) * in.width * 3;
        int* out = pass.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (size_t k = 0; k < across[x].weights.size(); ++k)
                    sum += across[x].weights[k] * row[3 * (across[x].first + static_cast<int>(k)) + c];
                // Stored unnormalised, scaled by 4096.
                out[3 * x + c] = sum;
            }
    }
    result.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* out = result.Row(y);
        for (int x = 0; x < width * 3; ++x) {
            // 64-bit because two passes of 4096 times 255 exceed the int range.
            int64_t sum = 0;
            for (size_t k = 0; k < down[y].weights.size(); ++k)
                sum += static_cast<int64_t>(down[y].weights[k]) *
                       pass[static_cast<size_t>(down[y].first + static_cast<int>(k)) * width * 3 + x];
            // The two passes scale by 4096² = 2^24. Adding 2^23 before shifting right by 24 rounds
            // to nearest.
            out[x] = static_cast<uint8_t>(std::clamp<int64_t>((sum + (1 << 23)) >> 24, 0, 255));
        }
    }
}

// e.g. 2400 × 1600 gives scale 320 / 2400 and a thumbnail of 320 × 213. The max with 1 keeps each
// side at least one pixel.
void ThumbnailSize(int width, int height, int& w, int& h)
{
    const double scale = double(kThumbnail) / std::max(width, height);
    w = std::max(1, static_cast<int>(std::lround(width * scale)));
    h = std::max(1, static_cast<int>(std::lround(height * scale)));
}

// Each photo goes through the whole edit before the next one is opened, as a batch export
// does; the four stages are timed apart and summed over the batch.
void Run(Workload& w)
{
    OpTimer import, filter, resize, exporting;
    Scratch scratch;
    Image photo, web, thumbnail;
    w.Think(2000);
    for (int i = 0; i < PhotoCount(w); ++i) {
        import.Start();
        const std::string path = w.Path("Import/" + PhotoName(i, ".jpg"));
        std::string why;
        // Decodes into the same photo every time, so its buffer is reused from picture to picture.
        if (!DecodeJpeg(Files::Read(path), photo, why))
            throw WorkloadError("cannot decode " + path + ": " + why);
        import.Stop();

        filter.Start();
        Edit(photo, scratch);
        filter.Stop();

        resize.Start();
        // Integer division, e.g. 2400 × 1600 becomes 800 × 533; Verify repeats the same division.
        Resample(photo, web, photo.width / kWebDivisor, photo.height / kWebDivisor, scratch);
        int tw, th;
        // The size comes from the full photo, as it does in Verify, but the pixels are resampled
        // from the smaller web copy.
        ThumbnailSize(photo.width, photo.height, tw, th);
        Resample(web, thumbnail, tw, th, scratch);
        resize.Stop();

        exporting.Start();
        // Full size at quality 90, the web copy as PNG, and the thumbnail at quality 85.
        WriteJpeg(photo, 90, w.Path("Export/" + PhotoName(i, ".jpg")));
        WritePng(web, w.Path("Export/" + PhotoName(i, "_web.png")));
        WriteJpeg(thumbnail, 85, w.Path("Export/" + PhotoName(i, "_thumb.jpg")));
        exporting.Stop();
        w.Think(300);
    }
    // Each timer holds the sum of its stage over the whole batch.
    w.Record(op::PhotoImport, import);
    w.Record(op::PhotoFilter, filter);
    w.Record(op::PhotoResize, resize);
    w.Record(op::PhotoExport, exporting);
}

// Every export decodes, at the size it must have.
void Verify(Workload& w)
{
    for (int i = 0; i < PhotoCount(w); ++i) {
        const Image original = ReadJpeg(w.Path("Import/" + PhotoName(i, ".jpg")));
        const Image full = ReadJpeg(w.Path("Export/" + PhotoName(i, ".jpg")));
        const Image web = ReadPng(w.Path("Export/" + PhotoName(i, "_web.png")));
        const Image thumbnail = ReadJpeg(w.Path("Export/" + PhotoName(i, "_thumb.jpg")));
        int tw, th;
        // Taken from the import rather than the full export, so both must match the import's size.
        ThumbnailSize(original.width, original.height, tw, th);
        if (full.width != original.width || full.height != original.height ||
            web.width != original.width / kWebDivisor || web.height != original.height / kWebDivisor || thumbnail.width != tw ||
            thumbnail.height != th)
            throw WorkloadError("the exports of " + PhotoName(i, "") + " have the wrong size");
    }
}

}  // namespace

// Hands the three steps to Workload::Main under the name Creativity/Photos.
int main(int argc, char** argv)
{
    return Workload::Main(argc, argv, "Creativity/Photos", Prepare, Run, Verify);
}
