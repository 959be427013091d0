#pragma once

// Play statuses of stages, questions, keywords and hints. Statuses only rise.
struct PlayStatus {
    static constexpr int NOT_ENTER = 0;   // locked
    static constexpr int YET_ENTER = 1;   // open, never entered / never tried
    static constexpr int NOT_CLEAR = 2;   // entered (or its opening shown), not cleared
    static constexpr int CLEAR = 3;       // every question solved / solved
    static constexpr int WORD_GOT = 1;    // keyword earned, not yet read
    static constexpr int WORD_LOOKED = 2; // keyword earned and its commentary read
    static constexpr int HINT_GOT = 1;    // hint unlocked
};
