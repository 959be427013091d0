#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rt {
class Library;
}

// How a player reaches the answer of one question, read from its room picture the way the game
// reads it: the zoom zones to go through (where the first frame holds no hit zone), the hit zone
// to tap, and a spot of the first frame that answers wrong.
struct QuestionRoute {
    struct Zoom {
        std::string zone;  // the zoom zone's name in the picture
        int frame = 2;     // the closer view it leads to
    };

    std::string id;  // "3_4"
    std::vector<Zoom> zooms;
    // The hit zone's path inside the picture: "hitZone" or "inHitZone/hitZone".
    std::string answerZone;
    // The miss: the mark is put on the centre of `missAnchor` (a zone of the first frame, by its
    // path in the picture) and moved by (missDx, missDy) stage points, whole key steps, to a spot
    // of the first frame that no hit or zoom zone covers.
    std::string missAnchor;
    int missDx = 0;
    int missDy = 0;

    // Nothing, with the reason in `problem`, when the picture is missing, no frame it can reach
    // holds a hit zone, or its first frame leaves no spot free of zones.
    static std::optional<QuestionRoute> read(rt::Library& library, const std::string& id, std::string& problem);
};
