// The receipt lines behind an order line's received quantity, shown in the
// detail window with their total.
#include "data/TZRBQuery.h"
#include "platform/dataset/Field.h"
#include "tests/purchasing/ComprasFixture.h"
#include "tools/TfGENEVDET.h"

#include <QLabel>
#include <QPushButton>

namespace {

class DetalleRecibidoTest : public ComprasTest {
protected:
    void TearDown() override
    {
        // The responder is static and its lambda holds references to locals of the test, so it
        // must not survive the test body.
        TfGENEVDET::SetResponder(nullptr);
        ComprasTest::TearDown();
    }
};

TEST_F(DetalleRecibidoTest, LasRecepcionesDeUnaLineaDelPedidoConSuTotal)
{
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor) VALUES (1, ?, 7), (2, ?, 7)"),
        {F(2026, 6, 2), F(2026, 6, 9)});
    LineaEntrada(2, 1, 5, 1, 4.5);
    LineaEntrada(1, 1, 5, 1, 3);
    LineaEntrada(1, 2, 5, 2, 100);
    LineaEntrada(1, 3, 6, 1, 100);
    Sql(QStringLiteral("UPDATE LENTRADA SET CodigoAlmacenEntrada = 'A1', NumeroLote = 'L7', NumeroFactura = 'F-9', "
                       "Version = 'V2' WHERE NumeroRegistro = 2"));

    QString caption, totales;
    QStringList filas;
    // Stands in for the user while the window is open: caption, total and rows are copied to
    // locals before the exit button is clicked, and checked once the call has returned.
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.Caption();
        totales = V.PanelTotales->text();
        V.QueryDetalle->RecorrerFilas([&] {
            QStringList f;
            for (const char* c : {"NumeroRegistro", "Linea", "CodigoAlmacenEntrada", "Cantidad", "NumeroLote",
                                  "NumeroFactura", "Version"})
                f << V.QueryDetalle->FieldByName(QLatin1String(c))->AsString();
            f << V.QueryDetalle->FieldByName("Fecha")->AsDateTime().date().toString(Qt::ISODate);
            filas << f.join(QLatin1Char('|'));
            return true;
        });
        V.pbSalir->click();
        return 0;
    });
    Responder({});
    mdc->VerDetalleCantidadRecibida(5, 1);
    EXPECT_EQ(caption, QStringLiteral("Detalle de Recepciones del Pedido/Línea: 5/1"));
    EXPECT_EQ(filas, (QStringList{"1|1||3||||2026-06-02", "2|1|A1|4,5|L7|F-9|V2|2026-06-09"}));
    EXPECT_TRUE(totales.startsWith(QStringLiteral("Total Cantidad: 7,5"))) << totales.toStdString();
    EXPECT_EQ(Mostrados(), QStringList());
}

// A statement the company database cannot run: the warning, and no window.
TEST_F(DetalleRecibidoTest, SentenciaImposible)
{
    // The table still exists but lacks the order, line and quantity columns, so the detail query
    // fails when it is run.
    Sql(QStringLiteral("DROP TABLE LENTRADA"));
    Sql(QStringLiteral("CREATE TABLE LENTRADA (NumeroRegistro INTEGER)"));
    // Stays false unless the window opens, since the responder is what would set it.
    bool mostrada = false;
    TfGENEVDET::SetResponder([&](TfGENEVDET&) {
        mostrada = true;
        return 0;
    });
    Responder({});
    mdc->VerDetalleCantidadRecibida(5, 1);
    EXPECT_FALSE(mostrada);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("¡Imposible ejecutar la sentencia SQL!")});
}

} // namespace
