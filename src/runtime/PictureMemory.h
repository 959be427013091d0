#pragma once
// The pixels of the pictures a renderer keeps between frames, held within a budget.
//
// Kept pictures' pixels are mapped apart from the heap (MappedSurface.h), so that they go back to
// the system as soon as the picture goes. When the pictures together hold more than the budget,
// those out of use longest go first; none that was used in the frame being drawn goes, so a
// screen whose pictures need more than the budget keeps them all and the budget is only
// exceeded, not fought every frame.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

class PictureMemory : public std::enable_shared_from_this<PictureMemory> {
public:
    class Pixels;

    explicit PictureMemory(std::size_t budgetBytes);
    PictureMemory(const PictureMemory&) = delete;
    PictureMemory& operator=(const PictureMemory&) = delete;

    // What a picture is for: kept between frames, or made and gone within the frame being drawn
    // (from the heap, where the next frame's finds room at once).
    enum class Use { kept, thisFrame };
    // Fresh, transparent ARGB32 pixels of `width` x `height`, in use in the current frame.
    std::unique_ptr<Pixels> allocate(int width, int height, Use use = Use::kept);

    // Starts the next frame: what is used from now on is in use in it.
    void nextFrame() { ++frame_; }
    // Releases pictures not used in the current frame, out of use longest first, until those
    // held fit the budget.
    void trim();

    void setBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t budget() const { return budget_; }
    // The bytes of all pictures held now.
    std::size_t bytes() const { return bytes_; }

private:
    void add(Pixels& p);
    void remove(Pixels& p);

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::vector<Pixels*> held_;
};

// One picture's pixels. Its surface is null once the memory released it to keep within budget.
class PictureMemory::Pixels {
public:
    ~Pixels();
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    // Marks the picture in use in the current frame.
    void use() { lastUse_ = memory_->frame_; }

private:
    friend class PictureMemory;
    Pixels(std::shared_ptr<PictureMemory> memory, cairo_surface_t* surface, std::size_t bytes);
    void release();

    std::shared_ptr<PictureMemory> memory_;
    cairo_surface_t* surface_;
    std::size_t bytes_;
    std::uint64_t lastUse_;
    std::size_t slot_ = 0;  // its place in memory_->held_
};

}  // namespace rt
