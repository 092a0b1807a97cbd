// A private device root in a temporary folder, filled with a small real folder tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Test messages show device names in UTF-8.
std::string Narrow(std::u16string_view text);

class DeviceTree {
public:
    DeviceTree();
    ~DeviceTree();
    DeviceTree(const DeviceTree&) = delete;
    DeviceTree& operator=(const DeviceTree&) = delete;

    // A host file of `size` bytes at a path below the device root ("My Documents/a.jpg").
    void File(const std::string& relative, size_t size = 10);
    void Folder(const std::string& relative);
    std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }

private:
    std::filesystem::path root_;
};
