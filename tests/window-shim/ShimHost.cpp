// shim-host LIBRARY: a stand-in for the desktop host. It loads the window shim
// with dlopen, builds host windows and views on the shared view toolkit, and
// drives the library's six functions from one JSON request a line, answering one
// JSON line each ({"error": text} for a request it cannot follow).
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/SystemDesktop.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/EffectView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

using platform::Json;

namespace {

// The library's entry points, filled in by load(). The library is never closed, so the pointers
// hold for the life of the process.
struct Shim {
    void* (*create)(void*);
    int32_t (*update)(void*, int32_t, int32_t, double, double, double, double, double);
    void (*destroy)(void*);
    int32_t (*hide)(void*);
    int32_t (*transient)(void*);
    // Fills an array of five doubles that the caller provides.
    int32_t (*settings)(double*);
};

// F is deduced from the field being filled, so the cast always matches the field. dlsym knows no
// types, which means a signature in Shim that differs from the library's is not noticed here.
template <class F>
void resolve(void* library, const char* name, F*& out) {
    out = reinterpret_cast<F*>(dlsym(library, name));
    if (!out) throw std::runtime_error(std::string("missing symbol ") + name);
}

Shim load(const char* path) {
    // RTLD_NOW makes an unresolved function fail here, with a message, rather than at its first
    // call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(dlerror());
    Shim shim{};
    resolve(library, "vesk_companion_material_create", shim.create);
    resolve(library, "vesk_companion_material_update", shim.update);
    resolve(library, "vesk_companion_material_destroy", shim.destroy);
    resolve(library, "vesk_mission_control_hide", shim.hide);
    resolve(library, "vesk_window_transient_only", shim.transient);
    resolve(library, "vesk_settings_window_frame", shim.settings);
    return shim;
}

// Thrown for a request the host cannot follow. main() turns it, like any other standard exception,
// into an error answer and goes on to the next line.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A host view that runs either way.
class HostView : public platform::View {
public:
    HostView(const platform::Rect& frame, bool flipped) : View(frame), flipped_(flipped) {}
    bool isFlipped() const override { return flipped_; }

private:
    bool flipped_;
};

// What a successful create leaves behind: the pointer to hand back to the library, and a weak
// handle that shows whether the effect view still exists without keeping it alive.
struct Material {
    void* handle;
    // The effect view the library put at the bottom of the content view.
    platform::WeakHandle<platform::View> effect;
};

// Keeps windows, views and materials under the names that requests give them, so that later
// requests can refer to them. All of it is touched on the main thread, except when a library call
// is deliberately sent to another one.
class Host {
public:
    explicit Host(Shim shim)
        : shim_(shim), loop_(clock_), server_(platform::desktop::systemDesktop()), workspace_(platform::desktop::systemDesktop()),
          application_(server_, workspace_, clock_, int(getpid())) {}

    // The six library functions go through call(), which can move them to a second thread. The
    // other ops work on the toolkit or the desktop model directly, to set up a situation or to
    // look at its outcome.
    Json handle(const Json& request) {
        std::string op = text(request, "op");
        if (op == "window") return makeWindow(request);
        if (op == "view") return makeView(request);
        if (op == "inspect") return inspect(request);
        if (op == "hit") return hit(request);
        if (op == "swap") return swap(request);
        if (op == "close") return close(request);
        if (op == "alpha") return Json{{"alpha", window(request, "window").alphaValue()}};
        if (op == "space") return space();
        if (op == "run") return run(request);
        if (op == "desktop") return desktop(request);
        if (op == "create" || op == "update" || op == "destroy" || op == "hide" || op == "transient" || op == "settings") {
            return call(op, request);
        }
        throw BadRequest("unknown op");
    }

private:
    static std::string text(const Json& request, const char* key) {
        auto it = request.find(key);
        if (it == request.end() || !it->is_string()) throw BadRequest(std::string("expected text at ") + key);
        return it->get<std::string>();
    }

    // JSON has no way to write NaN or the infinities, so requests spell them as text.
    static double number(const Json& value) {
        if (value.is_number()) return value.get<double>();
        if (value == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (value == "inf") return std::numeric_limits<double>::infinity();
        if (value == "-inf") return -std::numeric_limits<double>::infinity();
        throw BadRequest("expected a number");
    }

    // A C int32 argument from a JSON number.
    static int32_t flag(double value) { return std::isfinite(value) ? int32_t(std::clamp(value, -2e9, 2e9)) : 0; }

    // The count must match exactly, which lets callers index the result without checking it again.
    static std::vector<double> numbers(const Json& request, const char* key, std::size_t count) {
        auto it = request.find(key);
        if (it == request.end() || !it->is_array() || it->size() != count) {
            throw BadRequest(std::string("expected ") + std::to_string(count) + " numbers at " + key);
        }
        std::vector<double> out;
        for (const auto& v : *it) out.push_back(number(v));
        return out;
    }

    static Json rect(const platform::Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }

    // The reference holds until the window is closed or another one is made under the same name.
    platform::Window& window(const Json& request, const char* key) {
        auto it = windows_.find(text(request, key));
        if (it == windows_.end()) throw BadRequest("no such window");
        return *it->second;
    }

    // A named view, or null for a JSON null.
    platform::View* view(const Json& request) {
        // Only an explicit null means no view. A missing key falls through to text() and is
        // refused, so a misspelt request cannot pass for a null test.
        if (request.contains("view") && request["view"].is_null()) return nullptr;
        auto it = views_.find(text(request, "view"));
        if (it == views_.end()) throw BadRequest("no such view");
        return it->second.get();
    }

    Material* material(const Json& request) {
        if (request.contains("material") && request["material"].is_null()) return nullptr;
        auto it = materials_.find(text(request, "material"));
        if (it == materials_.end()) throw BadRequest("no such material");
        // Entries of a std::map stay where they are when others are added, so the pointer holds
        // until this very entry is erased.
        return &it->second;
    }

    Json makeWindow(const Json& request) {
        auto size = numbers(request, "size", 2);
        auto origin = request.contains("origin") ? numbers(request, "origin", 2) : std::vector<double>{0, 0};
        bool flipped = request.value("flipped", true);
        auto window = std::make_unique<platform::Window>(application_, platform::Rect{0, 0, size[0], size[1]});
        window->setContentView(contentView(*window, flipped, {origin[0], origin[1]}));
        window->orderFront();
        // Reusing a name destroys the window that had it.
        windows_[text(request, "name")] = std::move(window);
        return Json{{"ok", true}};
    }

    // The content view covers the whole window. A bounds origin other than zero shifts the
    // coordinates its subviews are placed in, without moving the view itself.
    static std::shared_ptr<HostView> contentView(const platform::Window& window, bool flipped, platform::Point origin) {
        auto content = std::make_shared<HostView>(platform::Rect{0, 0, window.frame().width, window.frame().height}, flipped);
        content->setBoundsOrigin(origin);
        return content;
    }

    Json makeView(const Json& request) {
        auto frame = numbers(request, "frame", 4);
        // Named views are always flipped; only the direction of the content view varies between
        // requests.
        auto view = std::make_shared<HostView>(platform::Rect{frame[0], frame[1], frame[2], frame[3]}, true);
        // A null window leaves the view loose, in no window at all. A missing key is an error, as
        // it is for view().
        if (!request.contains("window") || !request["window"].is_null())
            window(request, "window").contentView()->addSubview(view);
        // The shared pointer keeps the view alive after its window or content view has gone, so
        // requests may still name it.
        views_[text(request, "name")] = view;
        return Json{{"ok", true}};
    }

    // Splits a library call in two: bind() reads the request and gives back the work, which then
    // runs here or on a second thread. A request without "thread" stays on the main thread.
    Json call(const std::string& op, const Json& request) {
        std::function<Json()> work = bind(op, request);
        if (request.value("thread", "") != "other") return work();
        Json answer;
        // An exception leaving this thread would end the process, which is one reason bind() does
        // the checks that can throw beforehand. The join means that the captured references
        // outlive the thread and that the answer is complete when it is read.
        std::thread other([&] { answer = work(); });
        other.join();
        return answer;
    }

    // Resolves the request's names here, on the main thread, and returns the call itself.
    std::function<Json()> bind(const std::string& op, const Json& request) {
        if (op == "create") {
            platform::View* v = view(request);
            std::string as = text(request, "as");
            return [this, v, as] {
                void* handle = shim_.create(v);
                // A refused create records nothing, so an earlier material of the same name stays.
                if (!handle) return Json{{"result", nullptr}};
                platform::View* content = v->window()->contentView();
                // The first subview is the bottom one, which is where the library has just put its
                // effect view. It has to be picked up now, before another request can change the
                // order.
                auto* effect = dynamic_cast<platform::EffectView*>(content->subviews().front().get());
                materials_[as] = {handle, effect};
                return Json{{"result", as}};
            };
        }
        if (op == "update") {
            Material* m = material(request);
            auto a = numbers(request, "args", 7);
            // The pointer stays valid because the work runs before the next request is read, so
            // nothing can erase the entry in between.
            return [this, m, a] {
                // A null material goes to the library as a null handle, so its own answer to null
                // is what gets reported.
                void* handle = m ? m->handle : nullptr;
                return Json{{"result", shim_.update(handle, flag(a[0]), flag(a[1]), a[2], a[3], a[4], a[5], a[6])}};
            };
        }
        if (op == "destroy") {
            Material* m = material(request);
            std::string name = m ? text(request, "material") : "";
            return [this, m, name] {
                // destroy returns nothing, so the weak handle is the evidence: the entry is
                // forgotten only once the effect view is gone. Otherwise the name stays usable and
                // inspect can show that nothing changed.
                shim_.destroy(m ? m->handle : nullptr);
                // Off the main thread the library keeps the material.
                if (m && !m->effect.get()) materials_.erase(name);
                return Json{{"result", nullptr}};
            };
        }
        if (op == "hide") {
            platform::View* v = view(request);
            return [this, v] { return Json{{"result", shim_.hide(v)}}; };
        }
        if (op == "transient") {
            platform::View* v = view(request);
            platform::Window* w = v ? v->window() : nullptr;
            // The starting value is set on the main thread before the library runs, so the
            // behaviour in the answer shows what the library itself did to it.
            if (w && request.contains("behavior")) w->setCollectionBehavior(unsigned(number(request["behavior"])));
            return [this, v, w] {
                int32_t result = shim_.transient(v);
                return Json{{"result", result}, {"behavior", w ? Json(w->collectionBehavior()) : Json(nullptr)}};
            };
        }
        return [this] {
            // The library is expected to leave the record alone when it finds no window, and the
            // -1 values make any stray write visible.
            double record[5] = {-1, -1, -1, -1, -1};
            int32_t result = shim_.settings(record);
            return Json{{"result", result}, {"record", Json::array({record[0], record[1], record[2], record[3], record[4]})}};
        };
    }

    // Describes the effect view as it is now. A null material, an unknown name and a view that no
    // longer exists all lead to the same error.
    Json inspect(const Json& request) {
        Material* m = material(request);
        auto* effect = m ? dynamic_cast<platform::EffectView*>(m->effect.get()) : nullptr;
        if (!effect) throw BadRequest("no such material");
        Json answer;
        platform::View* parent = effect->superview();
        bool inContent = parent && parent->window() && parent->window()->contentView() == parent;
        answer["superview"] = parent ? Json(inContent ? "content" : "other") : Json(nullptr);
        answer["index"] = nullptr;
        // The index counts from the bottom, so 0 is below all siblings. A detached view keeps the
        // null set above.
        if (parent) {
            const auto& siblings = parent->subviews();
            for (std::size_t i = 0; i < siblings.size(); ++i) {
                if (siblings[i].get() == effect) answer["index"] = i;
            }
        }
        answer["hidden"] = effect->isHidden();
        answer["frame"] = rect(effect->frame());
        answer["appearance"] = effect->appearance
                                   ? Json(*effect->appearance == platform::Appearance::darkAqua ? "darkAqua" : "aqua")
                                   : Json(nullptr);
        answer["material"] = effect->material;
        answer["blending"] = int(effect->blendingMode);
        answer["state"] = int(effect->state);
        answer["mask"] = mask(effect->maskImage());
        return answer;
    }

    // Numbers the mask images 1, 2, 3 in the order they are first seen. An equal id in two answers
    // means the same image object, not just an equal picture, which shows whether the library
    // reused it.
    Json mask(const std::shared_ptr<const platform::Bitmap>& image) {
        if (!image) return nullptr;
        auto known = maskIds_.find(image.get());
        if (known == maskIds_.end()) {
            // Kept alive so that a later image cannot take the same address.
            seenMasks_.push_back(image);
            known = maskIds_.emplace(image.get(), int(maskIds_.size()) + 1).first;
        }
        int w = image->width(), h = image->height();
        // Where the top row turns mostly opaque: the corner's reach along the edge.
        int topInset = 0;
        while (topInset < w && image->pixel(topInset, 0).alpha < 0.5) ++topInset;
        // For a top row with alphas 0, 0.2, 0.7 the inset is 2. A square corner gives 0, and a row
        // that never reaches 0.5 gives the full width.
        return Json{{"size", Json::array({w, h})},
                    {"id", known->second},
                    {"corner", image->pixel(0, 0).alpha},
                    {"centre", image->pixel(w / 2, h / 2).alpha},
                    {"topInset", topInset}};
    }

    Json hit(const Json& request) {
        platform::Window& w = window(request, "window");
        auto at = numbers(request, "at", 2);
        platform::View* content = w.contentView();
        // The point arrives in the content view's own coordinates, so its direction and bounds
        // origin count. Converting to a null view gives the window coordinates that viewAt takes.
        platform::View* found = w.viewAt(content->convertTo(platform::Point{at[0], at[1]}, nullptr));
        if (!found) return Json{{"view", nullptr}};
        if (found == content) return Json{{"view", "content"}};
        for (const auto& [name, v] : views_) {
            if (v.get() == found) return Json{{"view", name}};
        }
        // Reached by a view that was never named here, such as the library's effect view, so
        // "other" shows that it took the click.
        return Json{{"view", "other"}};
    }

    Json swap(const Json& request) {
        platform::Window& w = window(request, "window");
        bool flipped = w.contentView() ? w.contentView()->isFlipped() : true;
        // The new content view keeps the old direction but starts with a zero bounds origin and no
        // subviews. The old named views stay in views_.
        w.setContentView(contentView(w, flipped, {0, 0}));
        return Json{{"ok", true}};
    }

    Json close(const Json& request) {
        auto it = windows_.find(text(request, "window"));
        if (it == windows_.end()) throw BadRequest("no such window");
        // Erasing destroys the window. Entries in views_ and materials_ stay, so requests can
        // check what the library does with a material whose window is gone.
        windows_.erase(it);
        return Json{{"ok", true}};
    }

    Json space() {
        workspace_.activeSpaceDidChange.post();
        return Json{{"ok", true}};
    }

    // The host turns its run loop only here, so timed work waits for a run request.
    Json run(const Json& request) {
        double seconds = number(request.at("seconds"));
        // Written as a negated range so that NaN, which fails every comparison, is refused as
        // well.
        if (!(seconds >= 0 && seconds <= 60)) throw BadRequest("seconds out of range");
        loop_.runInMode(platform::RunLoop::defaultMode, seconds);
        return Json{{"ok", true}};
    }

    // Other applications' windows, on the desktop the library reads.
    Json desktop(const Json& request) {
        auto& desk = platform::desktop::systemDesktop();
        if (request.contains("remove")) {
            // The local variable hides the function of the same name, hence the qualified call.
            int number = int(Host::number(request["remove"]));
            // A window's number is kept in three places, and all must lose it for the model to
            // stay consistent. A number that is not there changes nothing and still answers ok.
            desk.change([number](platform::desktop::DesktopModel& model) {
                std::erase_if(model.windows, [&](const auto& w) { return w.number == number; });
                std::erase(model.windowOrder, number);
                for (auto& app : model.apps) std::erase(app.windows, number);
            });
            return Json{{"ok", true}};
        }
        const Json& add = request.at("add");
        auto bounds = numbers(add, "bounds", 4);
        platform::desktop::WindowRecord record;
        record.number = int(number(add.at("number")));
        record.pid = std::int32_t(number(add.at("pid")));
        record.layer = int(number(add.at("layer")));
        record.bounds = {bounds[0], bounds[1], bounds[2], bounds[3]};
        // A number already in use leaves the model untouched. A new window goes to the front of
        // the order, so the latest one added is the frontmost. Its pid need not belong to a listed
        // application.
        bool added = desk.change([&record](platform::desktop::DesktopModel& model) {
            if (model.window(record.number)) return false;
            model.windows.push_back(record);
            model.windowOrder.insert(model.windowOrder.begin(), record.number);
            if (auto* app = model.app(record.pid)) app->windows.push_back(record.number);
            return true;
        });
        if (!added) throw BadRequest("window number in use");
        return Json{{"ok", true}};
    }

    Shim shim_;
    // Members are built in this order and destroyed in reverse. The clock must come before the
    // loop and the application that take it, and the windows below are destroyed before the
    // application they were made with.
    platform::RealClock clock_;
    platform::RunLoop loop_;
    platform::WindowServer server_;
    platform::Workspace workspace_;
    platform::Application application_;
    std::map<std::string, std::unique_ptr<platform::Window>> windows_;
    std::map<std::string, std::shared_ptr<platform::View>> views_;
    std::map<std::string, Material> materials_;
    std::map<const platform::Bitmap*, int> maskIds_;
    std::vector<std::shared_ptr<const platform::Bitmap>> seenMasks_;
};

} // namespace

// Exits with 2 for wrong usage, 1 when the library cannot be loaded and 0 when the input ends.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: shim-host LIBRARY\n";
        return 2;
    }
    std::optional<Shim> shim;
    try {
        shim = load(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "shim-host: " << e.what() << "\n";
        return 1;
    }
    Host host(*shim);
    std::string line;
    while (std::getline(std::cin, line)) {
        Json answer;
        auto request = platform::parseJsonLine(line);
        try {
            // A line that is not a JSON object still gets its one answer, so requests and answers
            // stay in step.
            if (!request || !request->is_object()) throw BadRequest("expected a JSON object");
            answer = host.handle(*request);
        } catch (const std::exception& e) {
            answer = Json{{"error", e.what()}};
        }
        // std::endl flushes, which matters because the other side waits for this answer before it
        // sends more. Should the answer not be writable as JSON, a fixed error takes its place.
        std::cout << platform::writeJson(answer).value_or(R"({"error":"unwritable answer"})") << std::endl;
    }
    return 0;
}
