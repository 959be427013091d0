/*
 * Turns PNG, JPEG and SVG bytes into Cairo surfaces on a single worker thread. submit queues a job
 * under the caller's ticket, work decodes jobs in the order they came, and collect hands over what
 * is finished. One mutex guards the queue, the results, the pending count and the quit flag, and
 * it is released while a picture is being decoded. A picture that cannot be decoded still gives a
 * result, with a null surface.
 */
#include "platform/web/ImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <chrono>
#include <cmath>

namespace platform {

namespace {

// Pictures larger than this are refused rather than held in memory.
constexpr int kMaxSide = 4096;
// Limits the encoded bytes, while kMaxSide limits the surface: at 4096 by 4096 with 4 bytes a
// pixel that is 64 MiB.
constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;

bool startsWith(const std::string& bytes, std::string_view magic) { return bytes.compare(0, magic.size(), magic) == 0; }

SurfacePtr fromPixbuf(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The loop below reads one byte per sample, and in[3] when there is alpha, so other layouts
    // are refused here.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < (alpha ? 4 : 3))
        return nullptr;
    SurfacePtr surface = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* target = cairo_image_surface_get_data(surface.get());
    const int targetStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // Rows may be padded in both images, so each row starts from its own stride rather than
        // where the last one ended.
        const guchar* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
        auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            const std::uint32_t a = alpha ? in[3] : 255;
            // Cairo wants premultiplied colour.
            const std::uint32_t r = in[0] * a / 255, g = in[1] * a / 255, b = in[2] * a / 255;
            // The pixel is one native 32-bit word with alpha on top: red 255 at alpha 128 is
            // stored as 0x80800000.
            out[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

SurfacePtr decodeBitmap(const std::string& bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // Close stands left of && so that it runs even after a failed write, while ok keeps that
    // failure.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    // The loader owns the pixbuf, so its pixels must be copied before the loader is released.
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    SurfacePtr surface = pixbuf ? fromPixbuf(pixbuf) : nullptr;
    g_object_unref(loader);
    return surface;
}

SurfacePtr decodeSvg(const std::string& bytes) {
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), nullptr);
    if (!handle) return nullptr;
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) width = height = 100;
    SurfacePtr surface;
    // Rounded up so that a fraction of a pixel is not cut off: a width of 20.2 gets 21 columns,
    // while the box keeps 20.2.
    const int w = static_cast<int>(std::ceil(width)), h = static_cast<int>(std::ceil(height));
    if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide) {
        surface = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        cairo_t* cr = cairo_create(surface.get());
        const RsvgRectangle box{0, 0, width, height};
        if (!rsvg_handle_render_document(handle, cr, &box, nullptr)) surface = nullptr;
        cairo_destroy(cr);
    }
    g_object_unref(handle);
    return surface;
}

}  // namespace

SurfacePtr adoptSurface(cairo_surface_t* surface) { return SurfacePtr(surface, cairo_surface_destroy); }

SurfacePtr ImageDecoder::decode(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > kMaxBytes) return nullptr;
    if (startsWith(bytes, "\x89PNG") || startsWith(bytes, "\xFF\xD8\xFF")) return decodeBitmap(bytes);
    // Searched for anywhere, since an XML declaration or comments may come before the root
    // element.
    if (bytes.find("<svg") != std::string::npos) return decodeSvg(bytes);
    return nullptr;
}

ImageDecoder::ImageDecoder() : worker_([this] { work(); }) {}

ImageDecoder::~ImageDecoder() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between checking and going to sleep.
        // Jobs still queued are dropped; join waits for the one being decoded.
        quit_ = true;
    }
    jobsChanged_.notify_all();
    worker_.join();
}

void ImageDecoder::submit(std::uint64_t ticket, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back(ticket, std::move(bytes));
        ++pending_;
    }
    jobsChanged_.notify_one();
}

std::vector<ImageDecoder::Result> ImageDecoder::collect() {
    std::lock_guard lock(mutex_);
    std::vector<Result> done = std::move(results_);
    results_.clear();
    // Jobs count as pending until collected: with three submitted and one finished, this returns
    // one and leaves two.
    pending_ -= done.size();
    return done;
}

std::size_t ImageDecoder::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void ImageDecoder::waitForResult(int maxWaitMs) {
    std::unique_lock lock(mutex_);
    if (pending_ == 0 || !results_.empty()) return;
    resultsChanged_.wait_for(lock, std::chrono::milliseconds(maxWaitMs), [this] { return !results_.empty(); });
}

void ImageDecoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        jobsChanged_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (quit_) return;
        // The job is moved out while the lock is held, so submit may change the queue during
        // decoding.
        auto [ticket, bytes] = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        SurfacePtr picture = decode(bytes);
        lock.lock();
        results_.push_back({ticket, std::move(picture)});
        resultsChanged_.notify_all();
    }
}

}  // namespace platform
