// Tab through a grid of labelled controls goes as the user reads them, row
// after row and left to right, whatever order they were made in; a box in
// a cell gives its own controls in their order, and labels are passed over.
#include "WidgetsFixture.h"
#include "platform/widgets/OrdenTabulacion.h"
#include "tests/fixtures/QtPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using OrdenTabulacionTest = fw::ui::pruebas::ServicioMensajesTest;

QLineEdit* Edit(QWidget* Padre, const char* Nombre)
{
    auto* e = new QLineEdit(Padre);
    e->setObjectName(QLatin1String(Nombre));
    return e;
}

TEST_F(OrdenTabulacionTest, TabVaPorFilasComoSeLeeYNoComoSeCrearonLosControles)
{
    QWidget ventana;
    auto* rejilla = new QGridLayout(&ventana);
    // Made in the order of a form that lists its fields by columns.
    QLineEdit* codigo = Edit(&ventana, "Codigo");
    QLineEdit* periodicidad = Edit(&ventana, "Periodicidad");
    QLineEdit* unidad = Edit(&ventana, "Unidad");
    auto* caja = new QGroupBox(QStringLiteral("Baja"), &ventana);
    auto* dentro = new QHBoxLayout(caja);
    QLineEdit* motivo = Edit(caja, "Motivo");
    auto* bloqueada = new QCheckBox(QStringLiteral("Bloqueada"), caja);
    bloqueada->setObjectName(QStringLiteral("Bloqueada"));
    dentro->addWidget(motivo);
    dentro->addWidget(bloqueada);
    QLineEdit* descripcion = Edit(&ventana, "Descripcion");
    rejilla->addWidget(new QLabel(QStringLiteral("Código"), &ventana), 0, 0);
    rejilla->addWidget(codigo, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Descripción"), &ventana), 0, 2);
    rejilla->addWidget(descripcion, 0, 3);
    rejilla->addWidget(periodicidad, 1, 1);
    rejilla->addWidget(unidad, 1, 3);
    rejilla->addWidget(caja, 2, 0, 1, 4);
    fw::ui::TabularPorFilas(rejilla);
    ventana.show();
    QApplication::setActiveWindow(&ventana);

    codigo->setFocus();
    QCoreApplication::processEvents();
    QStringList recorrido{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        recorrido << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(recorrido, (QStringList{"Codigo", "Descripcion", "Periodicidad", "Unidad", "Motivo", "Bloqueada"}));
}

} // namespace
