#pragma once

#include <QtGlobal>

// The shuffling generator: a 32-bit linear congruential generator, reseeded from the clock for
// every shuffled container, so shuffles are not reproducible.
class TExamRandom
{
public:
    // A draw in 0..range-1 (range > 0): the upper 32 bits of seed x range after advancing.
    static quint32 Draw(quint32 range);
    // Draws once, then mixes the clock into the seed.
    static void Reseed();
    // Fixes the seed; tests use it to make a shuffle repeatable.
    static void SetSeed(quint32 seed);

private:
    static quint32 fSeed;
};
