#include "runtime/MappedSurface.h"

#include <sys/mman.h>

#include <cstddef>

namespace rt {

namespace {

// Surfaces of at least this many bytes get pixels mapped of their own.
constexpr std::size_t kMappedFrom = 64 * 1024;

const cairo_user_data_key_t kMapping{};

struct Mapping {
    void* data;
    std::size_t size;
};

void unmap(void* mapping) {
    auto* m = static_cast<Mapping*>(mapping);
    munmap(m->data, m->size);
    delete m;
}

}  // namespace

cairo_surface_t* createMappedSurface(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    if (width <= 0 || height <= 0 || size < kMappedFrom)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // (Populated at once: one call instead of a fault a page as the picture is drawn.)
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32,
                                                             width, height, stride);
    auto* mapping = new Mapping{data, size};
    if (cairo_surface_set_user_data(s, &kMapping, mapping, unmap) != CAIRO_STATUS_SUCCESS) {
        // (A surface in error: Cairo's own, which needs no pixels.)
        cairo_surface_destroy(s);
        unmap(mapping);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    return s;
}

}  // namespace rt
