// The launcher's window step: the open child of a program comes to the
// front, a new one is made only when none is open or a new instance is
// asked for.
#include "platform/widgets/VentanaMdi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

TEST(VentanaMdi, LlamarProgramaMdiBringsTheOpenChildOrMakesOne)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    int creados = 0;
    auto crear = [&]() -> QWidget* {
        ++creados;
        auto* form = new QWidget;
        form->resize(200, 100);
        return form;
    };
    QString accion;

    QWidget* primero = fw::ui::LlamarProgramaMdi(&area, QStringLiteral("fPRUEBA"), QString(), crear, &accion);
    ASSERT_TRUE(primero);
    EXPECT_EQ(accion, "Create");
    EXPECT_EQ(primero->objectName(), "fPRUEBA");
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.activeSubWindow()->widget(), primero);

    struct Caso {
        const char* estado; // how the open child is left before the call
        const char* accion;
    };
    const Caso casos[] = {{"normal", "Show"}, {"minimized", "Restore"}, {"maximized", "Restore"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estado);
        QMdiSubWindow* sub = fw::ui::VentanaDeHijoMdi(&area, primero);
        ASSERT_TRUE(sub);
        if (QByteArray(c.estado) == "minimized")
            sub->showMinimized();
        else if (QByteArray(c.estado) == "maximized")
            sub->showMaximized();
        EXPECT_EQ(fw::ui::LlamarProgramaMdi(&area, QStringLiteral("fPRUEBA"), QString(), crear, &accion), primero);
        EXPECT_EQ(accion, c.accion);
        EXPECT_FALSE(sub->isMinimized() || sub->isMaximized());
        EXPECT_EQ(creados, 1);
    }

    // A new instance asked for takes the next free name; the open one
    // gives way to it.
    QWidget* segundo =
        fw::ui::LlamarProgramaMdi(&area, QStringLiteral("fPRUEBA"), QStringLiteral("Create"), crear, &accion);
    ASSERT_TRUE(segundo);
    EXPECT_NE(segundo, primero);
    EXPECT_EQ(accion, "Create");
    EXPECT_EQ(segundo->objectName(), "fPRUEBA_1");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().first()->widget(), segundo);

    // A program that gives no form opens nothing and leaves the rest.
    EXPECT_EQ(fw::ui::LlamarProgramaMdi(
                  &area, QStringLiteral("fOTRO"), QString(), [] { return static_cast<QWidget*>(nullptr); }, &accion),
              nullptr);
    EXPECT_TRUE(accion.isEmpty());
    EXPECT_EQ(area.subWindowList().size(), 1);
}

} // namespace
