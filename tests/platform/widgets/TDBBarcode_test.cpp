// The linear barcode as a control on a form: it shows the symbol of the
// bound field's value (read back with the real decoder from the form as it
// is shown), follows the dataset's moves, and the user moves it by dragging
// its inside and resizes it by dragging an edge.
#include "WidgetsFixture.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBBarcode.h"
#include "tests/fixtures/DecodificarCodigos.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace fw::dataset;
using namespace fw::ui;
using fw::db::TColumnKind;

namespace {

class CodigoBarrasFormularioTest : public fw::ui::pruebas::ServicioMensajesTest {
protected:
    TMemDataSet ds;
    TDataSource fuente;
    QWidget formulario;
    QTemporaryDir carpeta;
    CodigoBarrasFormularioTest()
    {
        ds.AddFieldDef("Codigo", TColumnKind::Text, 20);
        ds.AddFieldDef("Nombre", TColumnKind::Text, 40);
        ds.SetFilas({TFila{"PIEZA-17", "Eje"}, TFila{"CASQUILLO9", "Casquillo"}});
        fuente.SetDataSet(&ds);
        ds.Open();
        formulario.resize(640, 360);
        formulario.setStyleSheet(QStringLiteral("background: white"));
    }
    // The symbols the decoder finds on the form as it is shown.
    QStringList Leidos(const char* Nombre)
    {
        QApplication::processEvents();
        QStringList r;
        for (const fw::test::TCodigoLeido& c :
             fw::test::LeerCodigosZbar(fw::test::GuardarPng(formulario.grab().toImage(), carpeta.path(), Nombre)))
            r << c.Tipo + u':' + c.Datos;
        return r;
    }
    // A drag with the left button from one point of the control to another.
    static void Arrastrar(TDBBarcode& c, QPoint Desde, QPoint Hasta)
    {
        QTest::mousePress(&c, Qt::LeftButton, {}, Desde);
        for (int paso = 1; paso <= 4; ++paso) {
            const QPoint p = Desde + (Hasta - Desde) * paso / 4;
            QMouseEvent mover(QEvent::MouseMove, p, c.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&c, &mover);
        }
        QTest::mouseRelease(&c, Qt::LeftButton, {}, Hasta);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(CodigoBarrasFormularioTest, MuestraElCampoEnlazadoYSigueAlDataSet)
{
    TDBBarcode codigo(&formulario);
    codigo.SetBarCodeType(fw::barcode::TBarCodeType::Code39);
    codigo.setGeometry(40, 40, 420, 110);
    codigo.SetDataSource(&fuente);
    codigo.SetDataField("Codigo");
    formulario.show();
    EXPECT_TRUE(codigo.isVisible());
    EXPECT_TRUE(codigo.Designable());
    EXPECT_EQ(codigo.Text(), "PIEZA-17");
    EXPECT_EQ(Leidos("primera"), QStringList{"CODE-39:PIEZA-17"});
    ds.Next();
    EXPECT_EQ(Leidos("segunda"), QStringList{"CODE-39:CASQUILLO9"});
    // Without a field the text stays as set.
    TDBBarcode suelto(&formulario);
    suelto.SetDataSource(&fuente);
    ds.First();
    EXPECT_EQ(suelto.Text(), "1234");
}

TEST_F(CodigoBarrasFormularioTest, ElUsuarioLoMueveYLoRedimensionaConElRaton)
{
    TDBBarcode codigo(&formulario);
    codigo.SetBarCodeType(fw::barcode::TBarCodeType::Code39);
    codigo.SetText("AB12");
    codigo.setGeometry(40, 40, 300, 100);
    formulario.show();
    QApplication::processEvents();
    // The inside moves the whole control.
    Arrastrar(codigo, {150, 50}, {180, 70});
    EXPECT_EQ(codigo.geometry(), QRect(70, 60, 300, 100));
    EXPECT_EQ(codigo.Codigo().Left(), 70);
    EXPECT_EQ(codigo.Codigo().Top(), 60);
    // The right edge widens it, the bottom edge makes it taller, the left
    // corner at the top moves both of those edges.
    Arrastrar(codigo, {298, 50}, {338, 50});
    EXPECT_EQ(codigo.geometry(), QRect(70, 60, 340, 100));
    Arrastrar(codigo, {150, 98}, {150, 118});
    EXPECT_EQ(codigo.geometry(), QRect(70, 60, 340, 120));
    Arrastrar(codigo, {1, 1}, {11, 21});
    EXPECT_EQ(codigo.geometry(), QRect(80, 80, 330, 100));
    EXPECT_EQ(codigo.Codigo().Width(), 330);
    EXPECT_EQ(codigo.Codigo().Height(), 100);
    // A rectangle of 8 pixels or less is not taken.
    Arrastrar(codigo, {328, 50}, {5, 50});
    EXPECT_EQ(codigo.geometry(), QRect(80, 80, 330, 100));
    // The symbol is drawn at the new size and still reads.
    EXPECT_EQ(Leidos("movido"), QStringList{"CODE-39:AB12"});
    // No rubber band is left on the form.
    EXPECT_EQ(formulario.findChildren<QWidget*>().size(), 1);
}
