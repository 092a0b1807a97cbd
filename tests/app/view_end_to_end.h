// Pictures made by ImageMagick for the real program to show, and ImageMagick's own scaling of
// them to compare the program's screens with.
#pragma once

#include "end_to_end_support.h"

#include <cstdlib>
#include <string>

class ViewEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        // These tests look at the view alone: the thumbnail strip is hidden.
        PresetOptions({{"PrevHideBar", 1}});
        pictures_ = home_ / "pictures";
        fs::create_directories(pictures_);
    }

    // A picture made by ImageMagick from `arguments`, in the format `format` ("BMP3:") or the
    // one the name says.
    fs::path Make(const std::string& name, const std::string& arguments, const std::string& format = "") const
    {
        const fs::path path = pictures_ / name;
        const std::string command = "convert " + arguments + " '" + format + path.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // A photo-like test picture of 8 × 8 blocks of random colours, so that sampling a pixel
    // to one side gives the same colour except at block edges.
    fs::path Blocks(const std::string& name, int width, int height) const
    {
        return Make(name, "-seed 7 -size " + std::to_string(width / 8) + "x" + std::to_string(height / 8) +
                              " xc:gray +noise Random -scale 800% -type TrueColor",
                    "BMP3:");
    }

    // ImageMagick's nearest-neighbour scaling of `source` to the size of `box`, after `operations`.
    Picture Reference(const fs::path& source, const std::string& operations, Box box) const
    {
        const fs::path out = home_ / "reference.png";
        const std::string command = "convert '" + source.string() + "' " + operations + " -filter point -resize " +
                                    std::to_string(box.Width()) + "x" + std::to_string(box.Height()) + "! '" +
                                    out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadPng(out);
    }

    int RunScript(const std::string& steps, const fs::path& picture)
    {
        const fs::path script = Script(steps + "quit\n");
        return Run("--headless --script '" + script.string() + "' '" + picture.string() + "'");
    }

    std::string ShotStep(const std::string& name) const { return "idle\nshot " + Shot(name).string() + "\n"; }

    fs::path pictures_;
};
