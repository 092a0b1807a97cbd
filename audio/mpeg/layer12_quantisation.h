// Reconstruction shared by Layers I and II: the 63 scale factors and the mid-tread
// quantisers with an odd number of steps.
#pragma once

#include <cmath>

// Scale factor index 0..62 stands for 2^(1 - index / 3); 63 is not allowed and gives silence.
inline float Layer12Scalefactor(int index)
{
    struct Table {
        float value[64];
        Table()
        {
            for (int i = 0; i < 63; ++i)
                value[i] = float(std::exp2(1.0 - i / 3.0));
            value[63] = 0.0f;
        }
    };
    static const Table table;
    return table.value[index & 63];
}

// A code 0..steps-1 of a quantiser with `steps` levels stands for (2 code - (steps - 1)) / steps,
// spread evenly over (-1, 1).
inline float Layer12Dequantise(unsigned code, unsigned steps)
{
    return float(int(2 * code) - int(steps - 1)) / float(steps);
}
