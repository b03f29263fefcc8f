// The records are file images: every field must land at its offset, little-endian.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/records.h"

namespace qv {
namespace {

// Copies the record's memory as it stands, so padding between fields would show up both in the
// size and in shifted offsets.
template <typename R> std::string bytes_of(const R& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Builds the number by shifting, so the result does not depend on the byte order of the machine:
// bytes 02 01 give 0x0102. The cast to uint8_t stops a char above 0x7f from being sign-extended
// over the higher bytes. The caller must keep off + size within b and size at most 8.
uint64_t le_at(const std::string& b, std::size_t off, std::size_t size) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v |= uint64_t(uint8_t(b[off + i])) << (8 * i);
    return v;
}

// Gives the bit pattern, so that a double can be compared with le_at's integer. memcpy does this
// without breaking the aliasing rules.
uint64_t double_bits(double x) {
    uint64_t v;
    std::memcpy(&v, &x, 8);
    return v;
}

uint32_t float_bits(float x) {
    uint32_t v;
    std::memcpy(&v, &x, 4);
    return v;
}

// A negative value has to be given as its unsigned pattern at the field's width, because le_at
// fills the upper bytes with zeros.
struct Field {
    std::size_t off, size;
    uint64_t value;
};

// Expectations here do not stop the test, so one run reports each wrong offset. The indexing is
// unchecked, which is why callers assert the image size first.
void expect_fields(const std::string& b, std::initializer_list<Field> fields) {
    for (const Field& f : fields)
        EXPECT_EQ(le_at(b, f.off, f.size), f.value) << "field at offset " << f.off;
}

TEST(Records, TaskImage) {
    task k{};
    // Multi-byte values use different bytes, so that swapped bytes or exchanged neighbours cannot
    // pass unnoticed.
    k.chrg = 0x0102;
    k.type = 'L';
    set_text(k.name, "N");
    set_text(k.wbs, "W");
    set_text(k.cat, "C");
    set_text(k.sname, "S");
    set_text(k.desc, "D");
    k.priority = 3;
    k.milestone = 'y';
    k.level = 4;
    k.dcharged = 0x05060708;
    k.cost = 0x090a0b0c;
    k.penalty = 2.5;
    k.ncost = 0x0d0e0f10;
    k.bcat = 5;
    k.bcost = 0x11121314;
    k.mcat = 2;
    k.price = 0x15161718;
    k.qty = 7;
    k.lease = 'n';
    for (int i = 0; i < 5; ++i) k.res[i] = {uint8_t(20 + i), 100 + i, 200 + i, 300 + i};
    k.hbilled = 0x191a1b1c;
    k.hworked = 0x1d1e1f20;
    k.pct = 77;
    k.sdate = 0x2122;
    k.edate = 0x2324;
    k.dur = 0x2526;
    for (int i = 0; i < 8; ++i) k.dep[i] = {int16_t(40 + i), int16_t(50 + i), uint8_t(i + 1), uint8_t(60 + i)};
    k.nlof = 81, k.ncof = 82, k.nrisk = 83, k.tlof = 84, k.tcof = 85, k.trisk = 86, k.srisk = 87,
    k.crisk = 88;

    std::string b = bytes_of(k);
    ASSERT_EQ(b.size(), 277u);
    // Text fields are read as two bytes, the letter and the zero that ends it. Their offsets
    // include room for a terminator: name starts at 3 and takes 20 characters plus one, so wbs
    // starts at 24.
    expect_fields(b, {{0, 2, 0x0102}, {2, 1, 'L'}, {3, 2, 'N'}, {24, 2, 'W'}, {45, 2, 'C'},
                      {61, 2, 'S'}, {72, 2, 'D'}, {103, 1, 3}, {104, 1, 'y'}, {105, 1, 4},
                      {106, 4, 0x05060708}, {110, 4, 0x090a0b0c}, {114, 8, double_bits(2.5)},
                      {122, 4, 0x0d0e0f10}, {126, 1, 5}, {127, 4, 0x11121314}, {131, 1, 2},
                      {132, 4, 0x15161718}, {136, 1, 7}, {137, 1, 'n'}, {203, 4, 0x191a1b1c},
                      {207, 4, 0x1d1e1f20}, {211, 4, 77}, {215, 2, 0x2122}, {217, 2, 0x2324},
                      {219, 2, 0x2526}, {269, 1, 81}, {270, 1, 82}, {271, 1, 83}, {272, 1, 84},
                      {273, 1, 85}, {274, 1, 86}, {275, 1, 87}, {276, 1, 88}});
    // Slots are 13 bytes, one for the first field and three times four for the rest. Five of them
    // from 138 end at 203, where hbilled begins.
    for (std::size_t i = 0; i < 5; ++i) {
        std::size_t o = 138 + 13 * i;
        expect_fields(b, {{o, 1, 20 + i}, {o + 1, 4, 100 + i}, {o + 5, 4, 200 + i}, {o + 9, 4, 300 + i}});
    }
    // Eight slots of 6 bytes from 221 end at 269, where nlof begins.
    for (std::size_t i = 0; i < 8; ++i) {
        std::size_t o = 221 + 6 * i;
        expect_fields(b, {{o, 2, 40 + i}, {o + 2, 2, 50 + i}, {o + 4, 1, i + 1}, {o + 5, 1, 60 + i}});
    }
}

TEST(Records, ProjectHeaderAndViewImages) {
    projhdr h{};
    h.changed = 1, h.ntasks = 0x0203, h.maxtasks = 0x0405, h.nextchrg = 0x0607;
    set_text(h.fname, "F");
    set_text(h.manager, "M");
    h.start = 0x08090a0b, h.paytype = 4, h.ninstall = 9, h.esttype = 'o', h.hpw = 37;
    std::string b = bytes_of(h);
    ASSERT_EQ(b.size(), 58u);
    // start lies at 50, not a multiple of four, so natural alignment would move it to 52 and break
    // the image.
    expect_fields(b, {{0, 2, 1}, {2, 2, 0x0203}, {4, 2, 0x0405}, {6, 2, 0x0607}, {8, 2, 'F'},
                      {29, 2, 'M'}, {50, 4, 0x08090a0b}, {54, 1, 4}, {55, 1, 9}, {56, 1, 'o'},
                      {57, 1, 37}});

    viewstate v{};
    for (int i = 0; i < 17; ++i) v.row[i] = int16_t(0x100 + i);
    v.crow = 1, v.wtop = 2, v.wbot = 3, v.namecol = 4, v.namewidth = 5, v.view = 6;
    v.flag1 = 0x0708, v.flag2 = 0x090a, v.gstart = 0x0b0c, v.gend = 0x0d0e, v.gscale = 30;
    v.gdays = 6.0;
    b = bytes_of(v);
    ASSERT_EQ(b.size(), 58u);
    for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(le_at(b, 2 * i, 2), 0x100 + i);
    // The 17 two-byte rows fill offsets 0 to 33. gdays at 50 is not aligned for a double either;
    // padding it to 56 would lengthen the record.
    expect_fields(b, {{34, 1, 1}, {35, 1, 2}, {36, 1, 3}, {37, 1, 4}, {38, 1, 5}, {39, 1, 6},
                      {40, 2, 0x0708}, {42, 2, 0x090a}, {44, 2, 0x0b0c}, {46, 2, 0x0d0e},
                      {48, 2, 30}, {50, 8, double_bits(6.0)}});
}

TEST(Records, SettingsImages) {
    sysinfo si{};
    set_text(si.company, "A");
    set_text(si.addr[0], "B");
    set_text(si.addr[1], "C");
    set_text(si.addr[2], "D");
    for (int i = 0; i < 122; ++i) si.reserved[i] = uint8_t(i);
    si.scolor = 1, si.rcolor = 2, si.icolor = 3, si.pcolor = 4, si.ecolor = 5;
    for (int i = 0; i < 10; ++i) si.lcolor[i] = uint8_t(10 + i);
    for (int i = 0; i < 15; ++i) si.palette[i] = uint8_t(30 + i);
    set_text(si.printer, "P");
    si.dest = 2, si.queue = 1;
    std::string b = bytes_of(si);
    ASSERT_EQ(b.size(), 330u);
    // Arrays are checked at their first and last elements, which fixes both start and length:
    // reserved runs from 164 to 285, so scolor must follow at 286.
    expect_fields(b, {{0, 2, 'A'}, {41, 2, 'B'}, {82, 2, 'C'}, {123, 2, 'D'}, {164, 1, 0},
                      {285, 1, 121}, {286, 1, 1}, {287, 1, 2}, {288, 1, 3}, {289, 1, 4},
                      {290, 1, 5}, {291, 1, 10}, {300, 1, 19}, {301, 1, 30}, {315, 1, 44},
                      {316, 2, 'P'}, {328, 1, 2}, {329, 1, 1}});

    syspar* par = new syspar{};
    par->opt1 = 1.5, par->opt2 = 0.25, par->pen1 = 2.0, par->pen2 = 3.0, par->discount = 0.125;
    par->apdelay = 6, par->ardelay = 7;
    for (int i = 0; i < 6; ++i) par->burden[i] = 1 + i, par->markup[i] = 10 + i;
    set_text(par->employees[0].ename, "E");
    par->employees[0].rate = 950;
    set_text(par->employees[249].ename, "Z");
    par->employees[249].rate = -2;
    set_text(par->suppliers[0], "S");
    set_text(par->suppliers[99], "T");
    par->leasetab[0] = {0.5f, 0.25f};
    par->leasetab[119] = {2.0f, 4.0f};
    // The image is a separate copy, so par can be freed before the assertion below, which would
    // otherwise leak it by leaving the test early.
    b = bytes_of(*par);
    delete par;
    ASSERT_EQ(b.size(), 8948u);
    // An employee takes 23 bytes, 21 of name and 2 of rate, so 250 of them from 138 end at 5888.
    // 100 suppliers of 21 bytes then end at 7988, and 120 lease pairs of 8 bytes at 8948, the full
    // size. The rate of -2 appears as 0xfffe in 16 bits.
    expect_fields(b, {{0, 8, double_bits(1.5)}, {8, 8, double_bits(0.25)}, {16, 8, double_bits(2.0)},
                      {24, 8, double_bits(3.0)}, {32, 8, double_bits(0.125)}, {40, 1, 6},
                      {41, 1, 7}, {42, 8, double_bits(1)}, {82, 8, double_bits(6)},
                      {90, 8, double_bits(10)}, {130, 8, double_bits(15)}, {138, 2, 'E'},
                      {159, 2, 950}, {138 + 249 * 23, 2, 'Z'}, {138 + 249 * 23 + 21, 2, 0xfffe},
                      {5888, 2, 'S'}, {5888 + 99 * 21, 2, 'T'}, {7988, 4, float_bits(0.5f)},
                      {7992, 4, float_bits(0.25f)}, {7988 + 119 * 8, 4, float_bits(2.0f)},
                      {7988 + 119 * 8 + 4, 4, float_bits(4.0f)}});
}

TEST(Records, TrackingEntryImages) {
    tsentry e{0x0102, {}, 0x0304, 0x0506, 0x0708};
    set_text(e.proj, "PRJ");
    std::string b = bytes_of(e);
    ASSERT_EQ(b.size(), 17u);
    // The three letters are packed with the first in the lowest byte, matching le_at. proj spans
    // offsets 2 to 10, leaving eight characters and a terminator.
    expect_fields(b, {{0, 2, 0x0102}, {2, 3, 'P' | 'R' << 8 | 'J' << 16}, {11, 2, 0x0304},
                      {13, 2, 0x0506}, {15, 2, 0x0708}});

    exentry x{0x0a0b, {}, 0x0c0d, -5};
    set_text(x.proj, "Q");
    b = bytes_of(x);
    ASSERT_EQ(b.size(), 15u);
    expect_fields(b, {{0, 2, 0x0a0b}, {2, 2, 'Q'}, {11, 2, 0x0c0d}, {13, 2, 0xfffb}});
}

TEST(Records, TextOfStopsAtFieldEnd) {
    char field[5];
    // The field has no terminating zero, so text_of has to stop at the array's length instead of
    // reading on.
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(text_of(field), "xxxxx");
    // set_text cuts the text to leave the last byte for the terminator: five bytes hold "abcd".
    set_text(field, "abcdefg");
    EXPECT_EQ(text_of(field), "abcd");
    set_blank(field);
    EXPECT_TRUE(is_blank(field));
    // The mark is spelled out as bytes here, so a change to its value, which would alter stored
    // records, fails the test.
    EXPECT_EQ(text_of(field), "\xb0\xb0\xb0\xb0");
}

}  // namespace
}  // namespace qv
