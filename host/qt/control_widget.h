// The base of every control the host builds: it knows its identity and raises
// the two events any control has, PointerMoved and control event -1.
#pragma once

#include <QWidget>

#include <cstdint>

#include "host/host.h"
#include "host/qt/event_sink.h"

namespace mv {

// The three integers of PointerMoved and control event -1: the pointer's
// position in the control's own coordinates, then the keyboard state.
inline constexpr std::int32_t kKeyStateControl = 1;
inline constexpr std::int32_t kKeyStateShift = 2;
inline constexpr std::int32_t kKeyStateAlt = 4;

class ControlWidget : public QWidget {
    Q_OBJECT
public:
    ControlWidget(ControlRef ref, EventSink& sink, QWidget* parent);
    ControlRef ref() const { return ref_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    EventSink& sink() const { return sink_; }

private:
    void raiseMouse(EventKind kind, const QMouseEvent& event);

    ControlRef ref_;
    EventSink& sink_;
};

}  // namespace mv
