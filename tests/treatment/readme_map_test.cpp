// The README's map of required names agrees with the code and the scenes: each row's header
// declares its class, a class already placed in its patient's scene sits on the row's object,
// and every station that has a plan flag has a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "flow/patients.h"
#include "tests/support/mini_scene.h"
#include "tests/support/patient_list.h"
#include "treatment/plan.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = SMILE_SOURCE_DIR;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Row {
    std::string line, patient, cls, file;
    std::vector<std::string> objects;  // one or more object paths
    std::string tags;                  // "Tags it works on", as written
};

// The "Tags it works on" cell read back: `"a", "b"; "c" frees it` or `its `Name` (...)`.
struct ListedTags {
    std::vector<std::string> tags;
    std::string freedBy, tagField;
};
ListedTags parseTags(const std::string& cell) {
    ListedTags out;
    if (cell.rfind("its `", 0) == 0) {
        out.tagField = cell.substr(5, cell.find('`', 5) - 5);
        return out;
    }
    const size_t semi = cell.find(';');
    auto quoted = [](const std::string& text) {
        std::vector<std::string> q;
        for (size_t a = text.find('"'); a != std::string::npos; a = text.find('"', a + 1)) {
            const size_t b = text.find('"', a + 1);
            if (b == std::string::npos) break;
            q.push_back(text.substr(a + 1, b - a - 1));
            a = b;
        }
        return q;
    };
    out.tags = quoted(cell.substr(0, semi));
    if (semi != std::string::npos && cell.find("frees it", semi) != std::string::npos) {
        auto f = quoted(cell.substr(semi));
        if (!f.empty()) out.freedBy = f.front();
    }
    return out;
}

std::string unquote(std::string cell) {
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '`')) cell.erase(cell.begin());
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '`')) cell.pop_back();
    return cell;
}

std::vector<Row> mapRows() {
    const std::string readme = read(kRoot / "README.md");
    const size_t b = readme.find("<!-- map of required names"), e = readme.find("<!-- end of the map of required names");
    std::vector<Row> rows;
    if (b == std::string::npos || e == std::string::npos) return rows;
    std::istringstream in(readme.substr(b, e - b));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) != 0 || line.rfind("| Patient", 0) == 0) continue;
        std::vector<std::string> cells;
        std::istringstream cs(line.substr(1));
        std::string cell;
        while (std::getline(cs, cell, '|')) cells.push_back(unquote(cell));
        if (cells.size() < 6) continue;
        std::vector<std::string> objects;
        std::istringstream os(cells[4]);
        std::string path;
        while (std::getline(os, path, ',')) objects.push_back(unquote(path));
        rows.push_back({line, cells[0], cells[2], cells[3], objects, cells[5]});
    }
    return rows;
}

// Object paths (ids, else names) of the objects that carry `type`, in a scene description.
void carriers(const eng::ObjectDesc& o, const std::string& prefix, const std::string& type, std::set<std::string>& out) {
    const std::string path = prefix + (o.id.empty() ? o.name : o.id);
    for (const auto& c : o.components)
        if (c.type == type) out.insert(path);
    for (const auto& child : o.children) carriers(child, path + "/", type, out);
}

// Patient -> its room's scene file, from the patient table.
const std::map<std::string, std::string> kScenes = [] {
    std::map<std::string, std::string> m;
    for (const patients::Patient& p : patients::all()) m[p.name] = patientlist::sceneFile(p);
    return m;
}();

}  // namespace

TEST(ReadmeMap, RowsAgreeWithTheHeadersAndTheScenes) {
    minis::useGameAssets();
    const std::vector<Row> rows = mapRows();
    ASSERT_GE(rows.size(), 30u) << "the map of required names is missing from README.md";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        if (fs::exists(kRoot / r.file)) {
            const std::string header = read(kRoot / r.file);
            EXPECT_NE(header.find("class " + r.cls + " "), std::string::npos) << r.file << " does not declare " << r.cls;
        }
        auto scene = kScenes.find(r.patient);
        if (scene == kScenes.end()) continue;
        eng::LoadResult loaded = eng::loadSceneFile((kRoot / "scenes" / scene->second).string());
        ASSERT_TRUE(loaded.scene) << scene->second << " does not load";
        std::set<std::string> found;
        for (const auto& o : loaded.scene->objects) carriers(o, "", r.cls, found);
        if (found.empty()) continue;  // the room does not have it yet
        std::set<std::string> listed(r.objects.begin(), r.objects.end());
        for (const std::string& f : found)
            EXPECT_TRUE(listed.count(f)) << r.cls << " is in " << scene->second << " on " << f << ": correct the row";
        for (const std::string& l : listed)
            EXPECT_TRUE(found.count(l)) << r.cls << " is not on " << l << " in " << scene->second << ": correct the row";
    }
}

TEST(ReadmeMap, EveryStationWithAPlanFlagHasARow) {
    std::set<std::string> mapped;
    for (const Row& r : mapRows()) mapped.insert(r.cls);
    for (const std::string& station : plan::stations()) EXPECT_TRUE(mapped.count(station)) << station << " has no row in README.md's map";
}

TEST(ReadmeMap, HasRowsForEveryPatientOfTheTable) {
    std::set<std::string> patientsMapped;
    for (const Row& r : mapRows())
        if (r.patient != "—") patientsMapped.insert(r.patient);
    patientlist::expectEveryPatient({patientsMapped.begin(), patientsMapped.end()}, "README.md's map of required names");
}

// Each row's tags are what its class declares (kTargets, recorded at registration): every tag a
// row names is declared, the rows of a class together name all its declared tags, and what frees
// a carrying tool and a replacer's tag field are the declared ones.
TEST(ReadmeMap, TagsAreTheStationsDeclaredTargets) {
    std::map<std::string, std::set<std::string>> listedByClass;
    for (const Row& r : mapRows()) {
        SCOPED_TRACE(r.line);
        const eng::TypeInfo* info = eng::Registry::instance().find(r.cls);
        ASSERT_NE(info, nullptr) << r.cls << " is not registered";
        ASSERT_NE(info->targets, nullptr) << r.cls << " declares no targets (kTargets)";
        const eng::Targets& t = *info->targets;
        const ListedTags listed = parseTags(r.tags);
        for (const std::string& tag : listed.tags) {
            EXPECT_TRUE(t.has(tag)) << r.cls << " does not declare \"" << tag << "\"";
            listedByClass[r.cls].insert(tag);
        }
        EXPECT_EQ(listed.freedBy, std::string(t.freedBy())) << r.cls << ": what frees it";
        EXPECT_EQ(listed.tagField, std::string(t.tagField())) << r.cls << ": the field that gives its tag";
    }
    for (const auto& [cls, listed] : listedByClass) {
        const eng::Targets& t = *eng::Registry::instance().find(cls)->targets;
        for (int g = 0; g < t.groups(); ++g)
            for (int i = 0; i < t.size(g); ++i)
                EXPECT_TRUE(listed.count(std::string(t.tag(g, i))))
                    << cls << " declares \"" << t.tag(g, i) << "\", which no row of README.md's map names";
    }
}
