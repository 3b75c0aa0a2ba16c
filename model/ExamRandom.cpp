/*
 * Advances one static seed shared by every draw as a linear congruential generator, and mixes the
 * steady clock into it on reseed.
 */
#include "ExamRandom.h"

#include <chrono>

quint32 TExamRandom::fSeed = 0;

quint32 TExamRandom::Draw(quint32 range)
{
    fSeed = fSeed * 134775813u + 1u;
    // Seed 0x80000000 with range 10 gives 5.
    return quint32((quint64(fSeed) * range) >> 32);
}

void TExamRandom::Reseed()
{
    const quint32 draw = Draw(2147483647u);
    const quint64 counter = quint64(std::chrono::steady_clock::now().time_since_epoch().count());
    fSeed = quint32(counter) ^ quint32(counter >> 32) ^ draw;
}

void TExamRandom::SetSeed(quint32 seed)
{
    fSeed = seed;
}
