/*
 * Reads catalog.json and expands it into a Catalog of templates and jobs. All templates are parsed
 * before the images, because a job looks its template up by name and keeps a pointer into the
 * catalog's template map. The images are walked in order with a running section name, and each one
 * goes through addJobs, which layers the values from general to specific. JSON errors are rethrown
 * as std::runtime_error with the template or entry in the text. A last pass refuses two jobs with
 * the same file name.
 */
#include "catalog.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace art {
namespace {

using Json = nlohmann::ordered_json;

// Integers are tested before other numbers because is_number() is true for them too, and the
// stream keeps six significant digits: 1234567 would become 1.23457e+06. A boolean, null, array or
// object throws.
std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number()) {
        std::ostringstream out;
        out << value.get<double>();
        return out.str();
    }
    throw std::runtime_error("expected a text or a number, got " + value.dump());
}

// Anything but an object gives an empty map. Skipped keys are passed over before textOf sees them,
// so they may hold arrays or objects that would otherwise throw.
Vars varsOf(const Json& object, const std::vector<std::string>& skip = {}) {
    Vars vars;
    if (!object.is_object()) return vars;
    for (const auto& [key, value] : object.items()) {
        if (std::find(skip.begin(), skip.end(), key) == skip.end()) vars[key] = textOf(value);
    }
    return vars;
}

// The values of `from` win over those already there, so the order of the merge calls decides which
// layer has the last word.
void merge(Vars& into, const Vars& from) {
    for (const auto& [key, value] : from) into[key] = value;
}

// The fallback stands in for an absent key. A key that is present but holds no number throws a
// JSON exception, which loadCatalog turns into an error naming the template.
double number(const Json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    return it == object.end() ? fallback : it->get<double>();
}

// A null spec leaves `present` false, and the caption is then skipped at layout. Without a "box"
// the position and size stay 0, which layout takes as the whole image; a box with fewer than four
// numbers throws.
CaptionSpec captionOf(const Json& spec) {
    CaptionSpec caption;
    if (!spec.is_object()) return caption;
    caption.present = true;
    if (const auto box = spec.find("box"); box != spec.end()) {
        caption.x = box->at(0).get<double>();
        caption.y = box->at(1).get<double>();
        caption.width = box->at(2).get<double>();
        caption.height = box->at(3).get<double>();
    }
    caption.size = number(spec, "size", 0);
    caption.sizeOfHeight = number(spec, "sizeOfHeight", 0);
    caption.minSize = number(spec, "minSize", 0);
    caption.lineHeight = number(spec, "lineHeight", 1.2);
    caption.lead = number(spec, "lead", 0);
    caption.leadOfHeight = number(spec, "leadOfHeight", 0);
    caption.gap = number(spec, "gap", 0);
    caption.padding = number(spec, "padding", 4);
    caption.paddingOfHeight = number(spec, "paddingOfHeight", 0);
    // A weight other than "bold" means normal; there are no steps in between.
    caption.bold = spec.value("weight", std::string("bold")) == "bold";
    caption.fill = spec.value("fill", std::string("#000000"));
    return caption;
}

Template templateOf(const std::filesystem::path& root, const std::string& name, const Json& spec) {
    Template t;
    t.name = name;
    // The SVG text is read at load time, so a missing source stops the load even when no entry
    // uses the template.
    t.svg = readText(root / spec.at("svg").get<std::string>());
    // The size may be left out here; each entry using the template must then bring its own, or
    // addJobs throws.
    if (const auto size = spec.find("size"); size != spec.end()) {
        t.width = size->at(0).get<int>();
        t.height = size->at(1).get<int>();
    }
    t.backdrop = spec.value("backdrop", std::string("checker"));
    t.opaque = spec.value("opaque", false);
    // The default is a null value, not an empty object: captionOf would take an empty object as a
    // caption that is present.
    t.caption = captionOf(spec.value("caption", Json()));
    t.vars = varsOf(spec.value("vars", Json::object()));
    // Kept in a named variable because items() refers to the object it is called on; looping over
    // a temporary would leave the loop with a dead object.
    const Json states = spec.value("states", Json::object());
    for (const auto& [state, vars] : states.items()) t.states[state] = varsOf(vars);
    return t;
}

// Keys that steer an entry; every other key becomes a value for the template's slots. A new
// steering key must be added here, or it would turn into a value, and throw in textOf if it held
// an array.
const std::vector<std::string> kEntryKeys = {"file", "pressed", "template", "size", "frames", "state"};

// The jobs of one entry: its file in the template's default state and, when
// named, its pressed twin in the "pressed" state.
void addJobs(Catalog& catalog, const Json& entry, const Vars& globals, const std::string& section) {
    const auto file = entry.at("file").get<std::string>();
    const auto tmplName = entry.at("template").get<std::string>();
    const auto found = catalog.templates.find(tmplName);
    if (found == catalog.templates.end()) throw std::runtime_error(file + ": no template " + tmplName);
    const Template& tmpl = found->second;

    Job base;
    base.section = section;
    // Map elements stay where they are when others are added or the map is moved, so this pointer
    // survives the return from loadCatalog. In a copied Catalog the jobs would still point into
    // the first one.
    base.tmpl = &tmpl;
    base.frameWidth = tmpl.width;
    base.height = tmpl.height;
    // The entry's size replaces the template's. It is the size of one frame: 48 wide with three
    // frames makes a file 144 wide.
    if (const auto size = entry.find("size"); size != entry.end()) {
        base.frameWidth = size->at(0).get<int>();
        base.height = size->at(1).get<int>();
    }
    if (base.frameWidth <= 0 || base.height <= 0) throw std::runtime_error(file + ": no size");

    // Layers the values as globals, template, state, entry, then frame, later ones winning. A
    // colour set by the entry therefore also overrides the one from the "pressed" state.
    const auto jobFor = [&](const std::string& name, const std::string& state) {
        Job job = base;
        job.file = name;
        Vars vars = globals;
        merge(vars, tmpl.vars);
        if (const auto s = tmpl.states.find(state); s != tmpl.states.end()) merge(vars, s->second);
        else if (state != "default") throw std::runtime_error(name + ": template " + tmplName + " has no state " + state);
        merge(vars, varsOf(entry, kEntryKeys));
        const auto frames = entry.find("frames");
        if (frames == entry.end()) {
            // A plain image is a sheet of one frame, so width() and the renderer need no special
            // case.
            job.frames.push_back(vars);
        } else {
            for (const auto& frame : *frames) {
                Vars frameVars = vars;
                merge(frameVars, varsOf(frame));
                job.frames.push_back(std::move(frameVars));
            }
        }
        return job;
    };
    catalog.jobs.push_back(jobFor(file, entry.value("state", std::string("default"))));
    if (const auto pressed = entry.find("pressed"); pressed != entry.end()) {
        // The twin shares size, entry values and frames with the first job, and uses "pressed"
        // whatever "state" the entry names.
        catalog.jobs.push_back(jobFor(pressed->get<std::string>(), "pressed"));
    }
}

}  // namespace

bool Job::jpeg() const {
    // The test is case-sensitive and wants something before the ending: "a.jpg" passes, ".jpg" and
    // "a.JPG" do not.
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Catalog loadCatalog(const std::filesystem::path& srcDir) {
    const auto path = srcDir / "catalog.json";
    Json doc;
    try {
        // A file that cannot be read throws std::runtime_error, which passes this catch by and
        // already names the path.
        doc = Json::parse(readText(path));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
    Catalog catalog;
    catalog.root = srcDir;
    const Vars globals = varsOf(doc.value("vars", Json::object()));
    for (const auto& [name, spec] : doc.at("templates").items()) {
        try {
            catalog.templates.emplace(name, templateOf(srcDir, name, spec));
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("template " + name + ": " + e.what());
        }
    }
    std::string section;
    for (const auto& entry : doc.at("images")) {
        // An entry with "section" produces no job; it names the section for the entries after it.
        // Those before the first one have an empty section.
        if (entry.contains("section")) {
            section = entry.at("section").get<std::string>();
            continue;
        }
        try {
            addJobs(catalog, entry, globals, section);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("entry " + entry.dump() + ": " + e.what());
        }
    }
    // Sorting brings equal names side by side. Pressed twins are jobs too, so a twin that shares
    // its name with another entry's file is caught before one image overwrites the other.
    std::vector<std::string> names;
    for (const auto& job : catalog.jobs) names.push_back(job.file);
    std::sort(names.begin(), names.end());
    if (const auto dup = std::adjacent_find(names.begin(), names.end()); dup != names.end()) {
        throw std::runtime_error("two entries make " + *dup);
    }
    return catalog;
}

std::string listOf(const Catalog& catalog) {
    // Pointers are sorted rather than the jobs, which leaves the catalog in its own order; the
    // contact sheet groups its sections by that order.
    std::vector<const Job*> jobs;
    for (const auto& job : catalog.jobs) jobs.push_back(&job);
    std::sort(jobs.begin(), jobs.end(), [](const Job* a, const Job* b) { return a->file < b->file; });
    std::string list;
    for (const auto* job : jobs) {
        list += job->file + " " + std::to_string(job->width()) + " " + std::to_string(job->height) + "\n";
    }
    return list;
}

}  // namespace art
