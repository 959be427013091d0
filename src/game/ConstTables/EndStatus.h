#pragma once

// Whether the ending has been seen.
struct EndStatus {
    static constexpr int NOT_CLEAR = 0;
    static constexpr int ENDING_ONE = 1;
};
