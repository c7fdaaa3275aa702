// The purchase-order line query: received and pending quantities, a
// subcontracted operation listed under its component (and only while the
// from-article is empty when the operation is gone), planned lines of mixed
// orders out of the totals, the item master's button opening it on its
// article, applied, and the receipts behind a line's received quantity.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "platform/dataset/MemDataSet.h"
#include "purchasing/TfCCOMDPED.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class TfCCOMDPEDTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        for (int n : {1, 2, 3, 4})
            Pedido(n, 7);
        Linea(1, 1, "A", 10, "Pendiente");
        Linea(1, 2, "A", 5, "Previsto");
        Linea(2, 1, "B", 4, "Previsto");
        Linea(3, 1, "OF:1234/20", 3, "Pendiente");
        Linea(4, 1, "OF:999/1", 2, "Pendiente");
        Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente) VALUES (1234, 20, 'A')");
        LineaEntrada(50, 1, 1, 1, 6);
    }
    void TearDown() override
    {
        TfGENEVDET::SetResponder(nullptr);
        CerrarArea({"TfCCOMDPED"});
        ListadosComprasTest::TearDown();
    }
    void Linea(int Pedido, int Linea, const char* Articulo, double Cantidad, const char* Estado)
    {
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Fecha, CodigoProveedor, CodigoArticulo, Cantidad, Precio, "
            "Importe, Estado) VALUES (?, ?, ?, 7, ?, ?, 2, ?, ?)",
            {Pedido, Linea, F(2026, 6, 1), Articulo, Cantidad, Cantidad * 2, Estado});
    }
    static QStringList Filas(TfCCOMDPED* F)
    {
        QStringList r;
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            const auto* d = F->ClientDataSet1;
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(d->FieldByName("NumeroPedido")->AsString(), d->FieldByName("Linea")->AsString(),
                          d->FieldByName("CodigoArticulo2")->AsString())
                     .arg(double(d->FieldByName("CantidadRecibida")->AsFloat()))
                     .arg(double(d->FieldByName("CantidadPendiente")->AsFloat()));
            return true;
        });
        return r;
    }
};

TEST_F(TfCCOMDPEDTest, ComponentesPendientesYTotales)
{
    auto* f = Abrir<TfCCOMDPED>("TfCCOMDPED", "fCCOMDPED");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Detalle de Pedidos a Proveedor");
    EXPECT_EQ(f->EditHastaArticulo->text(), QString(30, u'z'));
    f->EditDesdeArticulo->setFocus();
    f->EditDesdeArticulo->setText("A");
    f->EditDesdeFecha->setFocus();
    EXPECT_EQ(f->EditHastaArticulo->text(), "A");
    f->pbTotales->setChecked(true);
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"1/1 A 6 4", "1/2 A 0 5", "3/1 A 0 3"}));
    // The planned line of order 1 (which has a pending line) stays out.
    EXPECT_EQ(f->EditTotalCantidad->text(), "13 ");
    EXPECT_EQ(f->EditTotalCantidadRecibida->text(), "6 ");

    // With the from-article empty, the line whose operation is gone shows
    // too (without article); order 2, all planned, counts.
    f->EditDesdeArticulo->clear();
    f->EditHastaArticulo->setText(QString(30, u'z'));
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"1/1 A 6 4", "1/2 A 0 5", "2/1 B 0 4", "3/1 A 0 3", "4/1  0 2"}));
    EXPECT_EQ(f->EditTotalCantidad->text(), "19 ");

    // Only the pending ones: a box runs the query again.
    f->Previstos->click();
    EXPECT_EQ(Filas(f), QStringList({"1/1 A 6 4", "3/1 A 0 3", "4/1  0 2"}));
}

// The item master's button: the query opens on the article, applied.
TEST_F(TfCCOMDPEDTest, AbiertaComoLaAbreElArticulo)
{
    QWidget* form = nullptr;
    modulo->LlamarPrograma(QStringLiteral("TfCCOMDPED"), form, QStringLiteral("fCCOMDPED"), QString());
    auto* f = qobject_cast<TfCCOMDPED*>(form);
    ASSERT_TRUE(f);
    // What the item master writes, by the controls' names.
    for (const char* nombre : {"EditDesdeArticulo", "EditHastaArticulo"})
        f->findChild<QLineEdit*>(nombre)->setText("B");
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "pbAplicarClick", Q_ARG(QObject*, nullptr)));
    EXPECT_EQ(Filas(f), QStringList({"2/1 B 0 4"}));
}

// The grid's pop-up item shows the receipts of the row's line; a planned
// line stands for its order, and shows the receipts of the whole order.
// None of another order ever shows.
TEST_F(TfCCOMDPEDTest, EntradasDeLaCantidadRecibida)
{
    Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, NumeroAlbaran) VALUES (50, ?, 7, 'ALB-50'), "
        "(51, ?, 7, 'ALB-51'), (52, ?, 7, 'ALB-52')",
        {F(2026, 6, 3), F(2026, 6, 8), F(2026, 6, 9)});
    LineaEntrada(51, 1, 1, 1, 2.5);
    Sql("UPDATE LENTRADA SET CodigoAlmacenEntrada = 'A1', NumeroLote = 'L-3', NumeroFactura = 'F-77', "
        "Version = 'V4', Destino = 'D-9' WHERE NumeroRegistro = 51 AND Linea = 1");
    LineaEntrada(51, 2, 1, 2, 1.25);
    LineaEntrada(52, 1, 2, 1, 4.75);
    auto* f = Abrir<TfCCOMDPED>("TfCCOMDPED", "fCCOMDPED");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->VerDetalledeCantidadRecibida1);
    EXPECT_EQ(f->VerDetalledeCantidadRecibida1->text(), "&Ver Detalle de Cantidad Recibida");
    EXPECT_TRUE(f->PopupMenu1->actions().contains(f->VerDetalledeCantidadRecibida1));
    f->pbAplicar->click();

    const struct {
        int Pedido, Linea;
        const char* Titulo;
        QStringList Filas;
    } casos[] = {
        {1, 1, "Detalle de Entradas del Pedido/Línea: 1/1",
         {"50|1|2026-06-03|ALB-50||6||||", "51|1|2026-06-08|ALB-51|A1|2,5|L-3|F-77|V4|D-9"}},
        {1, 2, "Detalle de Entradas del Pedido/Línea: 1/2",
         {"50|1|2026-06-03|ALB-50||6||||", "51|1|2026-06-08|ALB-51|A1|2,5|L-3|F-77|V4|D-9",
          "51|2|2026-06-08|ALB-51||1,25||||"}},
        {3, 1, "Detalle de Entradas del Pedido/Línea: 3/1", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Titulo);
        ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroPedido;Linea", QVariantList{c.Pedido, c.Linea}));
        QString titulo;
        QStringList columnas, filas;
        TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
            titulo = V.Caption();
            for (const fw::ui::TColumn& col : V.DBGrid1->Columns())
                columnas << col.Title;
            V.QueryDetalle->RecorrerFilas([&] {
                QStringList fila;
                const auto campo = [&](const char* Nombre) { return V.QueryDetalle->FieldByName(QLatin1String(Nombre)); };
                fila << campo("NumeroRegistro")->AsString() << campo("Linea")->AsString()
                     << campo("Fecha")->AsDateTime().date().toString(Qt::ISODate);
                for (const char* n :
                     {"NumeroAlbaran", "CodigoAlmacenEntrada", "Cantidad", "NumeroLote", "NumeroFactura", "Version", "Destino"})
                    fila << campo(n)->AsString();
                filas << fila.join(u'|');
                return true;
            });
            V.pbSalir->click();
            return 0;
        });
        f->VerDetalledeCantidadRecibida1->trigger();
        EXPECT_EQ(titulo, QString::fromUtf8(c.Titulo));
        EXPECT_EQ(columnas, QStringList({"R.Entrada", "Línea", "Fecha", "Albarán", "AL", "Cantidad", "Lote", "N.Factura",
                                         "Versión", "Destino"}));
        EXPECT_EQ(filas, c.Filas);
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());

    // A statement the company database cannot run: the warning, no window.
    Sql("DROP TABLE ENTRADA");
    Sql("CREATE TABLE ENTRADA (Otro INTEGER)");
    bool mostrada = false;
    TfGENEVDET::SetResponder([&](TfGENEVDET&) {
        mostrada = true;
        return 0;
    });
    f->VerDetalledeCantidadRecibida1->trigger();
    EXPECT_FALSE(mostrada);
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Imposible ejecutar la sentencia SQL!"}));
}

} // namespace
