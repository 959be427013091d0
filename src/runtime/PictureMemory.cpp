/*
 * Hands out picture pixels, counts their bytes and releases idle ones when the count passes the
 * budget. The caller owns each Pixels; held_ only lists those that still have a surface, from
 * allocate until release, which trim or the destructor calls.
 */
#include "runtime/PictureMemory.h"

#include <algorithm>

#include "runtime/MappedSurface.h"

namespace rt {

PictureMemory::PictureMemory(std::size_t budgetBytes) : budget_(budgetBytes) {}

std::unique_ptr<PictureMemory::Pixels> PictureMemory::allocate(int width, int height, Use use) {
    cairo_surface_t* s = use == Use::kept ? createMappedSurface(width, height)
                                          : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Stride counts bytes per row: 1080 x 1920 at 4320 bytes makes 8,294,400.
    const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(height);
    // shared_from_this needs this object to be owned by a shared_ptr already.
    std::unique_ptr<Pixels> p(new Pixels(shared_from_this(), s, bytes));
    add(*p);
    return p;
}

void PictureMemory::trim() {
    if (bytes_ <= budget_) return;
    std::vector<Pixels*> idle;
    for (Pixels* p : held_)
        if (p->lastUse_ < frame_) idle.push_back(p);
    // Out of use longest first; of those left at the same time, the larger first.
    std::sort(idle.begin(), idle.end(), [](const Pixels* a, const Pixels* b) {
        return a->lastUse_ != b->lastUse_ ? a->lastUse_ < b->lastUse_ : a->bytes_ > b->bytes_;
    });
    for (Pixels* p : idle) {
        if (bytes_ <= budget_) break;
        p->release();
    }
}

void PictureMemory::add(Pixels& p) {
    p.slot_ = held_.size();
    held_.push_back(&p);
    bytes_ += p.bytes_;
}

void PictureMemory::remove(Pixels& p) {
    // The last entry fills the gap, so removal takes constant time but changes the order of held_.
    held_[p.slot_] = held_.back();
    held_[p.slot_]->slot_ = p.slot_;
    held_.pop_back();
    bytes_ -= p.bytes_;
}

PictureMemory::Pixels::Pixels(std::shared_ptr<PictureMemory> memory, cairo_surface_t* surface, std::size_t bytes)
    : memory_(std::move(memory)), surface_(surface), bytes_(bytes), lastUse_(memory_->frame_) {}

PictureMemory::Pixels::~Pixels() { release(); }

void PictureMemory::Pixels::release() {
    // Makes the destructor harmless after trim: the bytes are subtracted once.
    if (surface_ == nullptr) return;
    memory_->remove(*this);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
}

}  // namespace rt
