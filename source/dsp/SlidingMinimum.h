#pragma once


namespace brasswick
{
// The smallest of the last `length` values pushed, for values in [0, 1]. A minimum rounds nothing,
// so any exact method gives the same bits as a monotonic deque; this one (van Herk / Gil-Werman)
// does constant work per value with no branch that depends on the values: time is cut into
// segments of `length` values from the last reset, and the window ending at a value is the tail of
// the previous segment (its suffix minima, worked out when it completed) plus the current segment
// so far (a running minimum). Values from before the reset count as 1, which no value exceeds, so
// the window after a reset holds only what was pushed since.
class SlidingMinimum
{
public:
    // Floats of storage a window of windowLength needs.
    static int storageFor (int windowLength) noexcept { return 2 * (windowLength < 1 ? 1 : windowLength) + 1; }

    // Takes storageFor (windowLength) floats that outlive it (the owner's arena), then reset().
    void prepare (int windowLength, float* storage) noexcept
    {
        length = windowLength < 1 ? 1 : windowLength;
        values = storage;
        suffixMinima = storage != nullptr ? storage + length : nullptr;
        if (values != nullptr)
            for (int k = 0; k < length; ++k)
                values[k] = 1.0f;
        reset();
    }

    void reset() noexcept
    {
        if (suffixMinima != nullptr)
            for (int k = 0; k <= length; ++k)
                suffixMinima[k] = 1.0f;
        phase = 0;
        running = 1.0f;
    }

    bool isPrepared() const noexcept { return values != nullptr && length >= 1; }

    // Pushes a value and returns the minimum of the window that ends with it.
    float push (float value) noexcept
    {
        values[phase] = value;
        running = phase == 0 || value < running ? value : running;
        // suffixMinima[length] stays 1: at a segment's last value the window is that segment alone.
        const float tail = suffixMinima[phase + 1];
        const float minimum = tail < running ? tail : running;
        if (++phase == length)
        {
            completeSegment();
            phase = 0;
        }
        return minimum;
    }

    // push() on count values in turn, the i-th value next (i) (called once for each i, in order,
    // so it may run a recurrence), minima[i] what its push returns; the state stays in registers
    // between segment ends.
    template <typename Next>
    void pushRun (int count, Next&& next, float* minima) noexcept
    {
        int p = phase;
        float r = running;
        for (int i = 0; i < count; ++i)
        {
            const float value = next (i);
            values[p] = value;
            r = p == 0 || value < r ? value : r;
            const float tail = suffixMinima[p + 1];
            minima[i] = tail < r ? tail : r;
            if (++p == length)
            {
                completeSegment();
                p = 0;
            }
        }
        phase = p;
        running = r;
    }

    // Whether pushing a 1 now would return 1: every value still in the window after it is 1.
    bool nextMinimumIsOne() const noexcept;

private:
    void completeSegment() noexcept
    {
        float m = 1.0f;
        for (int k = length - 1; k >= 0; --k)
        {
            m = values[k] < m ? values[k] : m;
            suffixMinima[k] = m;
        }
    }

    float* values = nullptr;       // the current segment, by phase
    float* suffixMinima = nullptr; // of the previous segment, plus a 1 at the end
    int length = 1;
    int phase = 0;
    float running = 1.0f; // minimum of the current segment so far
};
} // namespace brasswick
