/*
 * Tests the sound naming rules. ProposedSoundName swaps only the last extension of the file name,
 * leaving dotted folder names alone, and MayRecordInPlace accepts only an existing WAV file in the
 * picture's own folder. Files are made under a temporary root that SetDeviceRoot maps device paths
 * onto.
 */
#include "notes/sound_notes.h"
#include "platform/fs/mount_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(SoundNotes, ProposedNameIsThePicturesWithWav)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\\Pictures\\cat.jpg", u"\\Pictures\\cat.wav"},
        {u"\\Pictures\\cat", u"\\Pictures\\cat.wav"},
        {u"\\my.folder\\cat", u"\\my.folder\\cat.wav"},
        {u"\\Pictures\\cat.tar.gz", u"\\Pictures\\cat.tar.wav"},
    };
    for (const auto& [image, sound] : cases) EXPECT_EQ(ProposedSoundName(image), sound);
}

TEST(SoundNotes, OnlyAWavFileBesideThePictureIsRecordedOverInPlace)
{
    // The process id keeps concurrent runs apart, and any old folder is removed first.
    const fs::path root = fs::temp_directory_path() / ("nimbalo-sound-notes-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Pictures" / "folder.wav");
    fs::create_directories(root / "Other");
    // The length is given explicitly because the literal holds zero bytes that would otherwise end
    // the string.
    const std::string wave = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
    std::ofstream(root / "Pictures" / "cat.wav", std::ios::binary) << wave;
    std::ofstream(root / "Other" / "cat.wav", std::ios::binary) << wave;
    std::ofstream(root / "Pictures" / "cat.txt", std::ios::binary) << wave;
    std::ofstream(root / "Pictures" / "fake.wav", std::ios::binary) << "not a sound at all";
    SetDeviceRoot(root.string());
    const std::u16string image = u"\\Pictures\\cat.jpg";
    // Refused cases: another folder, reached directly or through .., a non-wav name, a file that
    // does not begin like the others, a folder named .wav and a missing file.
    const std::pair<std::u16string, bool> cases[] = {
        {u"\\Pictures\\cat.wav", true},
        {u"\\Other\\cat.wav", false},         {u"\\Pictures\\..\\Other\\cat.wav", false},
        {u"\\Pictures\\cat.txt", false},      {u"\\Pictures\\fake.wav", false},
        {u"\\Pictures\\folder.wav", false},   {u"\\Pictures\\missing.wav", false},
    };
    for (const auto& [sound, inPlace] : cases)
        EXPECT_EQ(MayRecordInPlace(sound, image), inPlace) << std::string(sound.begin(), sound.end());
    fs::remove_all(root);
}
