#include "end_to_end_support.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

Picture ReadPng(const fs::path& path)
{
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
    p.width = int(image.width);
    p.height = int(image.height);
    return p;
}

bool IsDark(Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; }
bool IsLight(Rgb c) { return c.r > 190 && c.g > 190 && c.b > 190; }

bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8; }

double Agreement(const Picture& shot, const Picture& reference, int left, int top)
{
    int agreeing = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int sx = left + x + dx, sy = top + y + dy;
                    found = sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height && Near(shot.At(sx, sy), reference.At(x, y));
                }
            agreeing += found;
        }
    return double(agreeing) / double(reference.width * reference.height);
}

int Differences(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            count += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return count;
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WavSamples(const fs::path& path)
{
    const std::string bytes = FileBytes(path);
    const size_t data = bytes.find("data");
    return data == std::string::npos ? std::string() : bytes.substr(data + 8);
}

bool IsBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }

Box FindPicture(const Picture& shot, Box area)
{
    Box box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (!IsBlack(shot.At(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

void EndToEnd::SetUp()
{
    // Short: the program's socket lives below it, and socket paths are short.
    static int run = 0;
    home_ = fs::temp_directory_path() / ("nimbalo-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++run));
    fs::remove_all(home_);
    for (const char* dir : {"config", "data", "run", "shots"}) fs::create_directories(home_ / dir);
    fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);
}

void EndToEnd::TearDown() { fs::remove_all(home_); }

std::string EndToEnd::Environment() const
{
    return "XDG_CONFIG_HOME='" + (home_ / "config").string() + "' XDG_DATA_HOME='" + (home_ / "data").string() +
           "' XDG_RUNTIME_DIR='" + (home_ / "run").string() + "' ";
}

std::string EndToEnd::Program() const { return std::string(NIMBALO_BIN_DIR) + "/nimbalo"; }

fs::path EndToEnd::Script(const std::string& text) const
{
    const fs::path path = home_ / "script.txt";
    std::ofstream(path) << text;
    return path;
}

fs::path EndToEnd::Shot(const std::string& name) const { return home_ / "shots" / name; }

void EndToEnd::PresetOptions(const std::vector<std::pair<std::string, unsigned>>& values) const
{
    fs::create_directories(home_ / "config" / "nimbalo");
    std::ofstream registry(home_ / "config" / "nimbalo" / "registry.txt");
    registry << "Nimbalo registry 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Nimbalo\\Options]\n";
    for (const auto& [name, value] : values) registry << '"' << name << "\"=bin32:" << value << "\n";
}

std::string EndToEnd::RegistryText() const
{
    std::ifstream in(home_ / "config" / "nimbalo" / "registry.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path EndToEnd::DeviceFolder() const { return home_ / "data" / "nimbalo" / "device"; }

bool EndToEnd::AppearsSoon(const fs::path& path)
{
    for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(path);
}

int EndToEnd::Run(const std::string& arguments, std::string* errorOutput) const
{
    const fs::path errors = home_ / "stderr.txt";
    const std::string command =
        Environment() + "timeout 60 '" + Program() + "' " + arguments + " 2>'" + errors.string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    if (errorOutput) {
        std::ifstream in(errors);
        errorOutput->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
