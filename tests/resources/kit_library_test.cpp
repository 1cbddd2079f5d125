// The kit library shipped with the program, as the kit scanner and the bricks
// read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <set>
#include <tuple>

#include <unistd.h>

#include "tests/resources/resource_support.h"

#ifndef DIZADO_BASIC_KIT
#error "DIZADO_BASIC_KIT names the built kit library"
#endif

namespace {

using namespace resource_test;

// Fixture that loads the built kit library before each test and lists its class ids, so every test
// walks the same classes.
class BasicKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibraryA(DIZADO_BASIC_KIT);
        ASSERT_NE(m_module, nullptr) << DIZADO_BASIC_KIT;
        // Class ids are string resources 100, 101, … in order. The first empty string ends the
        // list, so a missing number hides every class after it.
        for (unsigned n = 100;; ++n) {
            const std::string text = String(m_module, n);
            if (text.empty())
                break;
            // atoi gives 0 for text that is not a number, which ListsItsClassesFromString100
            // rejects.
            m_classes.push_back(std::atoi(text.c_str()));
        }
    }
    void TearDown() override
    {
        // An ASSERT failure in SetUp can leave the handle null, so it is only freed when loaded.
        if (m_module)
            FreeLibrary(m_module);
    }

    // The box of orientation `o` of a class, from its orientation record.
    Box OrientationBox(int classId, int o)
    {
        // The class record holds one 16-bit orientation resource id per orientation, starting at
        // offset 14. Orientation 3 reads bytes 20–21.
        const Bytes record = Resource(m_module, static_cast<unsigned>(classId), "BRICKCLASS");
        const Bytes orientation = Resource(m_module, Get16(record, 14 + 2 * o), "BRICKORIENTATION");
        // The orientation record keeps the box's extents as shorts at offsets 6, 8 and 10, after
        // its origin at 0, 2 and 4.
        return Box{GetShort(orientation, 6), GetShort(orientation, 8), GetShort(orientation, 10)};
    }

    HMODULE m_module = nullptr;
    std::vector<int> m_classes;
};

TEST_F(BasicKit, ListsItsClassesFromString100)
{
    EXPECT_GE(m_classes.size(), 24u);
    std::set<int> seen;
    for (int id : m_classes) {
        EXPECT_GT(id, 0);
        EXPECT_NE(id, 1030) << "the built-in class";
        EXPECT_TRUE(id < 9000 || id >= 10000) << id << " would be hidden from the scan";
        // insert reports false for an id already in the set, catching a class listed twice.
        EXPECT_TRUE(seen.insert(id).second) << id << " listed twice";
    }
}

TEST_F(BasicKit, ClassRecordsBelongToTheKit)
{
    for (int id : m_classes) {
        SCOPED_TRACE(id);
        const Bytes record = Resource(m_module, static_cast<unsigned>(id), "BRICKCLASS");
        ASSERT_GE(record.size(), 14u);
        EXPECT_EQ(std::string(record.begin(), record.begin() + 4), "BRCK");
        EXPECT_EQ(Get16(record, 4), 0u);
        EXPECT_NE(Get16(record, 6) & 0xFFF, 0u) << "some colour allowed";
        EXPECT_EQ(std::string(record.begin() + 8, record.begin() + 12), "BASC");
        const uint32_t poses = Get16(record, 12);
        EXPECT_GE(poses, 1u);
        // The record is a 14-byte header plus 8 bytes per pose. One pose gives 22 bytes, just
        // enough for the four orientation ids the later tests read.
        EXPECT_EQ(record.size(), 14 + 8 * poses);
    }
}

TEST_F(BasicKit, OrientationsAreQuarterTurnsOfOneBox)
{
    for (int id : m_classes) {
        SCOPED_TRACE(id);
        const Bytes record = Resource(m_module, static_cast<unsigned>(id), "BRICKCLASS");
        // 22 bytes cover the four 16-bit orientation ids at offsets 14 to 21.
        ASSERT_GE(record.size(), 22u);
        for (int o = 0; o < 4; ++o) {
            SCOPED_TRACE(o);
            const Bytes orientation = Resource(m_module, Get16(record, 14 + 2 * o), "BRICKORIENTATION");
            ASSERT_EQ(orientation.size(), 44u);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(GetShort(orientation, 2 * i), 0) << "the box starts at the brick's position";
            const Box box = OrientationBox(id, o);
            EXPECT_GT(box.cx, 0);
            EXPECT_GT(box.cy, 0);
            EXPECT_GT(box.cz, 0);
            // (o + 1) % 4 wraps orientation 3 back to 0. A 4x2x3 box must turn to 2x4x3 and back,
            // keeping its height.
            const Box next = OrientationBox(id, (o + 1) % 4);
            EXPECT_EQ(next.cx, box.cy);
            EXPECT_EQ(next.cy, box.cx);
            EXPECT_EQ(next.cz, box.cz);
        }
    }
}

TEST_F(BasicKit, PicturesAndMasksFitTheirBoxes)
{
    for (int id : m_classes) {
        SCOPED_TRACE(id);
        const Bytes record = Resource(m_module, static_cast<unsigned>(id), "BRICKCLASS");
        ASSERT_GE(record.size(), 22u);
        for (int o = 0; o < 4; ++o) {
            SCOPED_TRACE(o);
            const Bytes orientation = Resource(m_module, Get16(record, 14 + 2 * o), "BRICKORIENTATION");
            ASSERT_EQ(orientation.size(), 44u);
            const Box box = OrientationBox(id, o);
            // The orientation record names its picture at offset 12 and its outline region at
            // offset 14.
            const std::optional<Dib> dib = ReadDib(Resource(m_module, Get16(orientation, 12), "BRICKIMAGE"));
            ASSERT_TRUE(dib);
            // The bounding rectangle of the projected box.
            EXPECT_EQ(dib->width, 10 * (box.cx + box.cy));
            // Each footprint unit adds 10 pixels across and 5 down, and each height unit adds 6
            // down. A 2x1x3 box needs a 30 by 33 picture.
            EXPECT_EQ(dib->height, 5 * (box.cx + box.cy) + 6 * box.cz);
            const Bytes mask = Resource(m_module, Get16(orientation, 14), "REGION");
            // The region must match, byte for byte, the polygon PolygonBytes builds from the same
            // box.
            EXPECT_EQ(mask, PolygonBytes(box));
            ExpectShadesInsideMask(*dib, mask);
            ExpectLitFromTheUpperLeft(*dib, mask, box);
        }
    }
}

TEST_F(BasicKit, EveryClassHasAPreviewForTheBrickList)
{
    for (int id : m_classes) {
        SCOPED_TRACE(id);
        const std::optional<Dib> dib = ReadDib(Resource(m_module, static_cast<unsigned>(id), "BRICKPREVIEW"));
        ASSERT_TRUE(dib);
        // The list is 64 pixels wide, and a preview's height is its row's.
        EXPECT_LE(dib->width, 64);
        EXPECT_GE(dib->height, 20);
        EXPECT_LE(dib->height, 64);
        int drawn = 0;
        for (int y = 0; y < dib->height; ++y)
            for (int x = 0; x < dib->width; ++x)
                drawn += dib->Pixel(x, y) != 255;
        EXPECT_GT(drawn, 50) << "a brick on white";
    }
}

TEST_F(BasicKit, HoldsTheUsualBricksAndPlates)
{
    // (length, width, height) of orientation 0, or of 1, as the child finds them.
    std::set<std::tuple<int, int, int>> shapes;
    for (int id : m_classes)
        for (int o = 0; o < 2; ++o) {
            const Box b = OrientationBox(id, o);
            shapes.insert({b.cx, b.cy, b.cz});
        }
    const int footprints[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1},
                                 {2, 2}, {3, 2}, {4, 2}, {6, 2}, {8, 2}};
    for (int height : {1, 3})
        for (const auto& f : footprints) {
            SCOPED_TRACE(testing::Message() << f[0] << "x" << f[1] << "x" << height);
            // A set holds each shape once, so the count is 1 exactly when some class has this
            // shape.
            EXPECT_EQ(shapes.count({f[0], f[1], height}), 1u);
        }
}

TEST_F(BasicKit, NamesItsKit)
{
    // The label is found under the same kit tag, BASC, that every class record carries at offset
    // 8.
    const Bytes label = Resource(m_module, "BASC", "KITNAMELABEL");
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label.back(), 0) << "NUL-terminated";
    // The name drops the terminator, and any other NUL inside it fails the next check.
    const std::string name(label.begin(), label.end() - 1);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('\0'), std::string::npos);
}

// A kit is read from its file as it is used: the scan reads the strings and
// the previews, not the pictures. Rewritten shorter in place while the
// program has it open, what was read stays, and what lay beyond the new end
// reads as zeros of the resource's size, never past what the file holds.
TEST_F(BasicKit, ReadAsUsedACutFileGivesZerosBeyondItsEnd)
{
    // The cut test needs at least one class, whose preview it reads after the cut.
    ASSERT_FALSE(m_classes.empty());
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("dizado-cut-kit-" + std::to_string(::getpid()) + ".bkt");
    std::filesystem::copy_file(DIZADO_BASIC_KIT, copy, std::filesystem::copy_options::overwrite_existing);
    HMODULE kit = LoadLibraryA(copy.c_str());
    ASSERT_NE(kit, nullptr);
    const unsigned first = static_cast<unsigned>(m_classes.front());
    // Reading string 100 before the cut is what the later identical read must keep.
    EXPECT_EQ(String(kit, 100), String(m_module, 100));

    // The copy is cut to 4096 bytes while the library still has it open.
    std::filesystem::resize_file(copy, 4096);
    EXPECT_EQ(String(kit, 100), String(m_module, 100));
    const Bytes lost = Resource(kit, first, "BRICKPREVIEW");
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(lost.size(), Resource(m_module, first, "BRICKPREVIEW").size());
    // The preview read after the cut keeps the size of the uncut one but holds only zero bytes.
    EXPECT_EQ(std::count(lost.begin(), lost.end(), 0), static_cast<std::ptrdiff_t>(lost.size()));
    FreeLibrary(kit);
    std::filesystem::remove(copy);
}

}  // namespace
