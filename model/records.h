// The packed little-endian records of the program. Each one is at the same time the byte image
// of its file, so every size and offset is pinned by a static_assert.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

// Defines the packed structs that serve both as working memory and as file contents, with helpers
// for their character fields. Loading copies file bytes straight onto a struct and saving takes
// image() of it, with no conversion between, so a big-endian build would misread multi-byte
// numbers. Records must stay plain data without pointers or owning members. The assertions below
// the structs stop the build when a changed field would shift the file layout.
static_assert(std::endian::native == std::endian::little, "records are little-endian images");

// Character 176 fills the cells of a text field the user has not entered.
constexpr char BLANK_MARK = '\xb0';

// A text field read from a file may lack its terminator: cut at the first NUL or the field's end.
template <std::size_t N> std::string_view text_of(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    // The view points into the field itself, so it holds only while the record lives and the field
    // is unchanged.
    return std::string_view(field, n);
}

// The raw bytes of a record (or an array of records), as its file stores them.
template <typename T> std::string_view image(const T& records) {
    // An array passed whole yields the bytes of all its elements. The view aliases the record, so
    // copy it into a string to keep a snapshot.
    return std::string_view(reinterpret_cast<const char*>(&records), sizeof records);
}

// Copies text into a fixed field, cut to N-1 characters and always terminated.
template <std::size_t N> void set_text(char (&field)[N], std::string_view text) {
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
    // Bytes behind the terminator keep their earlier contents and are saved with the image, so
    // compare fields through text_of, not byte by byte.
    field[n] = '\0';
}

// Fills a text field with the blank mark over its capacity minus one.
template <std::size_t N> void set_blank(char (&field)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) field[i] = BLANK_MARK;
    field[N - 1] = '\0';
}

// Only the first cell decides: text followed by marks is not blank, and neither is an empty
// string, which starts with NUL.
template <std::size_t N> bool is_blank(const char (&field)[N]) { return field[0] == BLANK_MARK; }

#pragma pack(push, 1)

// Packing puts the 32-bit numbers at offsets 1, 5 and 9. Use such members by value, since a
// pointer to one may be misaligned.
struct resslot {
    uint8_t emp;
    int32_t low;
    int32_t exp;
    int32_t high;
};

struct linkslot {
    int16_t predchrg;
    // Index of a task in the table, or -1 for no link; repair_task also sets -1 for an index
    // outside 0 to ntasks - 1.
    int16_t pred;
    uint8_t rigid;
    uint8_t dpct;
};

struct task {
    // Stored signed but ordered as unsigned: 40000 is held as -25536. Cast to uint16_t before
    // comparing, as repair_charges does.
    int16_t chrg;
    char type;
    char name[21];
    char wbs[21];
    char cat[16];
    char sname[11];
    char desc[31];
    uint8_t priority;
    char milestone;
    // After repair_task this is 0 for the task in slot 0 and 1 to 9 for the others, with values
    // outside moved to the nearest limit.
    uint8_t level;
    int32_t dcharged;
    int32_t cost;
    double penalty;
    int32_t ncost;
    uint8_t bcat;
    int32_t bcost;
    uint8_t mcat;
    int32_t price;
    uint8_t qty;
    char lease;
    resslot res[5];
    int32_t hbilled;
    int32_t hworked;
    int32_t pct;
    int16_t sdate;
    int16_t edate;
    int16_t dur;
    linkslot dep[8];
    uint8_t nlof;
    uint8_t ncof;
    uint8_t nrisk;
    uint8_t tlof;
    uint8_t tcof;
    uint8_t trisk;
    uint8_t srisk;
    uint8_t crisk;
};

struct projhdr {
    int16_t changed;
    // Tasks occupy slots 0 to ntasks - 1, and slot ntasks holds the spare. load_new keeps this at
    // 0 while it reads the task records, so a failure there leaves no project open.
    int16_t ntasks;
    int16_t maxtasks;
    int16_t nextchrg;
    char fname[21];
    char manager[21];
    int32_t start;
    uint8_t paytype;
    uint8_t ninstall;
    char esttype;
    uint8_t hpw;
};

struct viewstate {
    // Each entry is a task index, or -1 for an empty row. In a split view, rows 0 to 7 and 9 to 16
    // are the two windows and row 8 divides them.
    int16_t row[17];
    uint8_t crow;
    // First row of the active window, with wbot its last, inclusive. The pair is 0 and 16 unsplit,
    // else 0 and 7 or 9 and 16, and crow must lie within it.
    uint8_t wtop;
    uint8_t wbot;
    uint8_t namecol;
    uint8_t namewidth;
    uint8_t view;
    // Both flags are -1 for no range; otherwise 1 <= flag1 <= flag2 < ntasks, so task 0 is never
    // part of one.
    int16_t flag1;
    int16_t flag2;
    int16_t gstart;
    int16_t gend;
    int16_t gscale;
    // Must equal gscale / 5: 7 gives 1.4, 30 gives 6 and 90 gives 18. repair_view resets it when
    // the two disagree.
    double gdays;
};

// First part of the settings file, with syspar directly behind it: 330 + 8948 = 9278 bytes.
// startup_load refuses a shorter file.
struct sysinfo {
    char company[41];
    char addr[3][41];
    uint8_t reserved[122];
    uint8_t scolor;
    uint8_t rcolor;
    uint8_t icolor;
    uint8_t pcolor;
    uint8_t ecolor;
    uint8_t lcolor[10];
    uint8_t palette[15];
    char printer[12];
    uint8_t dest;
    uint8_t queue;
};

struct employee {
    char ename[21];
    int16_t rate;
};

struct leaseentry {
    float lpay;
    float ldep;
};

struct syspar {
    double opt1;
    double opt2;
    double pen1;
    double pen2;
    double discount;
    uint8_t apdelay;
    uint8_t ardelay;
    double burden[6];
    double markup[6];
    employee employees[250];
    char suppliers[100][21];
    leaseentry leasetab[120];
};

struct tsentry {
    int16_t emp;
    char proj[9];
    int16_t chrg;
    int16_t worked;
    int16_t billed;
};

struct exentry {
    int16_t sup;
    char proj[9];
    int16_t chrg;
    int16_t amount;
};

#pragma pack(pop)

static_assert(sizeof(resslot) == 13);
static_assert(offsetof(resslot, emp) == 0 && offsetof(resslot, low) == 1);
static_assert(offsetof(resslot, exp) == 5 && offsetof(resslot, high) == 9);

static_assert(sizeof(linkslot) == 6);
static_assert(offsetof(linkslot, predchrg) == 0 && offsetof(linkslot, pred) == 2);
static_assert(offsetof(linkslot, rigid) == 4 && offsetof(linkslot, dpct) == 5);

static_assert(sizeof(task) == 277);
static_assert(offsetof(task, chrg) == 0);
static_assert(offsetof(task, type) == 2);
static_assert(offsetof(task, name) == 3);
static_assert(offsetof(task, wbs) == 24);
static_assert(offsetof(task, cat) == 45);
static_assert(offsetof(task, sname) == 61);
static_assert(offsetof(task, desc) == 72);
static_assert(offsetof(task, priority) == 103);
static_assert(offsetof(task, milestone) == 104);
static_assert(offsetof(task, level) == 105);
static_assert(offsetof(task, dcharged) == 106);
static_assert(offsetof(task, cost) == 110);
static_assert(offsetof(task, penalty) == 114);
static_assert(offsetof(task, ncost) == 122);
static_assert(offsetof(task, bcat) == 126);
static_assert(offsetof(task, bcost) == 127);
static_assert(offsetof(task, mcat) == 131);
static_assert(offsetof(task, price) == 132);
static_assert(offsetof(task, qty) == 136);
static_assert(offsetof(task, lease) == 137);
static_assert(offsetof(task, res) == 138);
// Checks the last of the five slots: 138 + 4 * 13 = 190, and its 13 bytes end at 203, where
// hbilled starts.
static_assert(offsetof(task, res) + 4 * sizeof(resslot) == 190);
static_assert(offsetof(task, hbilled) == 203);
static_assert(offsetof(task, hworked) == 207);
static_assert(offsetof(task, pct) == 211);
static_assert(offsetof(task, sdate) == 215);
static_assert(offsetof(task, edate) == 217);
static_assert(offsetof(task, dur) == 219);
static_assert(offsetof(task, dep) == 221);
static_assert(offsetof(task, dep) + 7 * sizeof(linkslot) == 263);
static_assert(offsetof(task, nlof) == 269);
static_assert(offsetof(task, ncof) == 270);
static_assert(offsetof(task, nrisk) == 271);
static_assert(offsetof(task, tlof) == 272);
static_assert(offsetof(task, tcof) == 273);
static_assert(offsetof(task, trisk) == 274);
static_assert(offsetof(task, srisk) == 275);
static_assert(offsetof(task, crisk) == 276);

static_assert(sizeof(projhdr) == 58);
static_assert(offsetof(projhdr, changed) == 0);
static_assert(offsetof(projhdr, ntasks) == 2);
static_assert(offsetof(projhdr, maxtasks) == 4);
static_assert(offsetof(projhdr, nextchrg) == 6);
static_assert(offsetof(projhdr, fname) == 8);
static_assert(offsetof(projhdr, manager) == 29);
static_assert(offsetof(projhdr, start) == 50);
static_assert(offsetof(projhdr, paytype) == 54);
static_assert(offsetof(projhdr, ninstall) == 55);
static_assert(offsetof(projhdr, esttype) == 56);
static_assert(offsetof(projhdr, hpw) == 57);

static_assert(sizeof(viewstate) == 58);
static_assert(offsetof(viewstate, row) == 0);
static_assert(offsetof(viewstate, crow) == 34);
static_assert(offsetof(viewstate, wtop) == 35);
static_assert(offsetof(viewstate, wbot) == 36);
static_assert(offsetof(viewstate, namecol) == 37);
static_assert(offsetof(viewstate, namewidth) == 38);
static_assert(offsetof(viewstate, view) == 39);
static_assert(offsetof(viewstate, flag1) == 40);
static_assert(offsetof(viewstate, flag2) == 42);
static_assert(offsetof(viewstate, gstart) == 44);
static_assert(offsetof(viewstate, gend) == 46);
static_assert(offsetof(viewstate, gscale) == 48);
static_assert(offsetof(viewstate, gdays) == 50);

static_assert(sizeof(sysinfo) == 330);
static_assert(offsetof(sysinfo, company) == 0);
static_assert(offsetof(sysinfo, addr) == 41);
static_assert(offsetof(sysinfo, addr) + 2 * 41 == 123);
static_assert(offsetof(sysinfo, reserved) == 164);
static_assert(offsetof(sysinfo, scolor) == 286);
static_assert(offsetof(sysinfo, rcolor) == 287);
static_assert(offsetof(sysinfo, icolor) == 288);
static_assert(offsetof(sysinfo, pcolor) == 289);
static_assert(offsetof(sysinfo, ecolor) == 290);
static_assert(offsetof(sysinfo, lcolor) == 291);
static_assert(offsetof(sysinfo, palette) == 301);
static_assert(offsetof(sysinfo, printer) == 316);
static_assert(offsetof(sysinfo, dest) == 328);
static_assert(offsetof(sysinfo, queue) == 329);

static_assert(sizeof(employee) == 23);
static_assert(offsetof(employee, ename) == 0 && offsetof(employee, rate) == 21);
static_assert(sizeof(leaseentry) == 8);
static_assert(offsetof(leaseentry, lpay) == 0 && offsetof(leaseentry, ldep) == 4);

static_assert(sizeof(syspar) == 8948);
static_assert(offsetof(syspar, opt1) == 0);
static_assert(offsetof(syspar, opt2) == 8);
static_assert(offsetof(syspar, pen1) == 16);
static_assert(offsetof(syspar, pen2) == 24);
static_assert(offsetof(syspar, discount) == 32);
static_assert(offsetof(syspar, apdelay) == 40);
static_assert(offsetof(syspar, ardelay) == 41);
static_assert(offsetof(syspar, burden) == 42);
static_assert(offsetof(syspar, markup) == 90);
static_assert(offsetof(syspar, employees) == 138);
// Follows from 138 + 250 * 23 = 5888, so another employee count or entry size would move suppliers
// and leasetab in the file.
static_assert(offsetof(syspar, suppliers) == 5888);
static_assert(offsetof(syspar, leasetab) == 7988);

static_assert(sizeof(tsentry) == 17);
static_assert(offsetof(tsentry, emp) == 0);
static_assert(offsetof(tsentry, proj) == 2);
static_assert(offsetof(tsentry, chrg) == 11);
static_assert(offsetof(tsentry, worked) == 13);
static_assert(offsetof(tsentry, billed) == 15);

static_assert(sizeof(exentry) == 15);
static_assert(offsetof(exentry, sup) == 0);
static_assert(offsetof(exentry, proj) == 2);
static_assert(offsetof(exentry, chrg) == 11);
static_assert(offsetof(exentry, amount) == 13);

constexpr int MAXSLOTS = 1500;   // task table slots, the spare record's included
// One below MAXSLOTS because the spare needs a slot too: a full project has tasks in 0 to 1498 and
// the spare in 1499.
constexpr int MAXTASKS = 1499;   // the most tasks a project can hold
constexpr int NTS = 500;         // timesheet entries
constexpr int NEX = 100;         // expense entries
// Lies above the last employee index, 249, and the last supplier index, 99, so a free entry cannot
// match either.
constexpr int FREE_ENTRY = 999;  // emp or sup of a free tracking entry

}  // namespace qv
