// The device's C-runtime random numbers: 0 … 32767, whatever the host's RAND_MAX is, because
// the program scales them by 32767.
#pragma once

constexpr int kDeviceRandMax = 32767;

void DeviceSrand(unsigned seed);
int DeviceRand();  // 0 … kDeviceRandMax
