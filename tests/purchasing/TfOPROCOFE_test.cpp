// The supplier-offer query as the user drives it: the situations and the
// validity dates choose the offers, a reference with a quote is bound, the
// totals of each offer and of the bar, the title sorts after a run, the
// situation boxes filtering the copy, the question past 1000 rows and the
// entry form that is not there yet.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "platform/dataset/MemDataSet.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROCOFE.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

class TfOPROCOFETest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        ProveedorCompras(8);
        Oferta(10, 8, F(2026, 3, 1), QDateTime(), "Ofertada", "REF-1");
        Oferta(11, 7, F(2026, 4, 1), F(2026, 5, 1), "Resuelta", "REF-2");
        Oferta(12, 7, F(2026, 2, 1), F(2026, 12, 1), "Ofertada", "O'Brien");
        Oferta(13, 7, F(2025, 2, 1), QDateTime(), "Ofertada", "REF-3");
        Linea(10, 1, 100);
        Linea(12, 1, 200);
        Linea(12, 2, 50);
    }
    void TearDown() override
    {
        CerrarArea({"TfOPROCOFE"});
        ListadosComprasTest::TearDown();
    }
    void Oferta(int Numero, int Proveedor, const QDateTime& Fecha, const QDateTime& Validez, const char* Estado,
                const char* Referencia)
    {
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, FechaValidez, CodigoProveedor, Nombre, CodigoMoneda, Cambio, "
            "EstadoGlobal, NuestraReferencia) VALUES (?, ?, ?, ?, ?, 1, 1, ?, ?)",
            {Numero, Fecha, Validez.isValid() ? QVariant(Validez) : QVariant(), Proveedor,
             QStringLiteral("Proveedor %1").arg(Proveedor), Estado, Referencia});
    }
    void Linea(int Numero, int Linea, double Importe)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Cantidad, Importe, PorcentajeIVA, "
            "PorcentajeRgo, Estado) VALUES (?, ?, 'A', 1, ?, 21, 0, 'Ofertada')",
            {Numero, Linea, Importe});
    }
    TfOPROCOFE* AbrirConsulta() { return Abrir<TfOPROCOFE>("TfOPROCOFE", "fOPROCOFE"); }
    // The offers the grid shows, in its order.
    static QStringList Numeros(TfOPROCOFE* F)
    {
        QStringList r;
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            r << F->ClientDataSet1->FieldByName("NumeroOferta")->AsString();
            return true;
        });
        return r;
    }
};

TEST_F(TfOPROCOFETest, SituacionesFechasDeValidezYReferencias)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Ofertas de Proveedor");
    EXPECT_EQ(f->EditDesdeFOferta->text(), "1/1/2026");
    EXPECT_EQ(f->EditHastaFValidez->text(), "31/12/2026");
    EXPECT_EQ(f->EditHastaNuestraReferencia->text(), "zzzzzzzzzzzzzzzzzzzz");
    EXPECT_TRUE(Numeros(f).isEmpty());
    Tecla(f, Qt::Key_F9);
    // By supplier, then date: offers valid until the year's end and offers
    // without a validity date, offered only.
    EXPECT_EQ(Numeros(f), QStringList({"12", "10"}));

    const struct {
        const char* Caso;
        std::function<void(TfOPROCOFE*)> Seleccion;
        QStringList Esperados;
    } casos[] = {
        {"both validity dates empty: offers without one",
         [](TfOPROCOFE* F) {
             F->EditHastaFValidez->clear();
             F->pbAplicar->click();
         },
         {"10"}},
        {"both given",
         [](TfOPROCOFE* F) {
             F->EditDesdeFValidez->setText("1/4/2026");
             F->EditHastaFValidez->setText("31/12/2026");
             F->Resueltas->setChecked(true);
             F->pbAplicar->click();
         },
         {"12", "11"}},
        {"a reference with a quote, bound",
         [](TfOPROCOFE* F) {
             F->EditDesdeFValidez->clear();
             F->EditDesdeNuestraReferencia->setFocus();
             F->EditDesdeNuestraReferencia->setText("O'Brien");
             F->EditHastaOferta->setFocus();
             F->pbAplicar->click();
         },
         {"12"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Limpiar();
        c.Seleccion(f);
        EXPECT_EQ(Numeros(f), c.Esperados);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    }
    EXPECT_EQ(f->EditHastaNuestraReferencia->text(), "O'Brien");
    EXPECT_FALSE(f->SentenciaUltimaConsulta().contains("Brien"));
    EXPECT_TRUE(f->ValoresUltimaConsulta().contains(QVariant(QStringLiteral("O'Brien"))));

    // Leaving "0" in the from-supplier leaves the to-supplier as it is.
    f->EditDesdeProveedor->setFocus();
    f->EditHastaOferta->setFocus();
    EXPECT_EQ(f->EditHastaProveedor->text(), "999999999");

    Limpiar();
    f->Ofertadas->setChecked(false);
    f->Resueltas->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Debe seleccionar al menos una Situación!"}));
    EXPECT_EQ(Numeros(f), QStringList({"12"})) << "the last result stays";
}

// A from-value left copies into its to-edit for the range of one value: a
// supplier (a number) unless it is "0", the start of every range; a text
// range whatever it holds, "0" too.
TEST_F(TfOPROCOFETest, CopiaDelDesdeAlHasta)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    const auto salir = [](QLineEdit* Edit, const QString& Texto) {
        Edit->setText(Texto);
        QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Edit, &salida);
    };
    const struct {
        QLineEdit* Desde;
        QLineEdit* Hasta;
        const char* Tecleado;
        const char* Esperado;
    } casos[] = {
        {f->EditDesdeProveedor, f->EditHastaProveedor, "0", "999999999"},
        {f->EditDesdeProveedor, f->EditHastaProveedor, "7", "7"},
        {f->EditDesdeNuestraReferencia, f->EditHastaNuestraReferencia, "0", "0"},
        {f->EditDesdeNuestraReferencia, f->EditHastaNuestraReferencia, "", "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Tecleado) + " -> " + c.Esperado);
        salir(c.Desde, QLatin1String(c.Tecleado));
        EXPECT_EQ(c.Hasta->text(), QLatin1String(c.Esperado));
    }
}

// A filter written but not in force does not narrow the next run.
TEST_F(TfOPROCOFETest, ElFiltroSoloCuentaActivo)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->ClientDataSet1->SetFilter(QStringLiteral("(EstadoGlobal = 'Ninguno')"));
    f->ClientDataSet1->SetFiltered(false);
    f->pbAplicar->click();
    EXPECT_EQ(Numeros(f), QStringList({"12", "10"}));
    f->ClientDataSet1->SetFiltered(true);
    f->pbAplicar->click();
    EXPECT_TRUE(Numeros(f).isEmpty());
}

// Each offer's base and total (21 % VAT), the bar's sums, the red of the
// resolved offers; the situation boxes filter the copy without a new run.
TEST_F(TfOPROCOFETest, TotalesYFiltroDeSituacion)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->EditHastaFValidez->setText("31/12/2026");
    f->Resueltas->setChecked(true);
    f->pbTotales->click();
    EXPECT_EQ(Numeros(f), QStringList({"12", "11", "10"}));
    f->PorNumeroOferta->click();
    ASSERT_EQ(Numeros(f), QStringList({"10", "11", "12"}));
    f->ClientDataSet1->Last();
    EXPECT_DOUBLE_EQ(f->ClientDataSet1->FieldByName("BaseImponible")->AsFloat(), 250);
    EXPECT_DOUBLE_EQ(f->ClientDataSet1->FieldByName("TotalOferta")->AsFloat(), 302.5);
    EXPECT_EQ(f->EditTotalBaseImponible->text(), "350 ");
    EXPECT_EQ(f->EditTotalTotalOferta->text(), "423,5 ");
    f->ClientDataSet1->Locate("NumeroOferta", 11);
    EXPECT_TRUE(f->DBGrid1->OnColorFila(*f->ClientDataSet1).isValid());
    f->ClientDataSet1->Locate("NumeroOferta", 10);
    EXPECT_FALSE(f->DBGrid1->OnColorFila(*f->ClientDataSet1).isValid());

    // Unticking "Resueltas" hides offer 11 without a new run; after a run
    // without it, ticking it again shows nothing more until the next run.
    f->Resueltas->click();
    EXPECT_EQ(Numeros(f), QStringList({"10", "12"}));
    EXPECT_EQ(f->EditTotalBaseImponible->text(), "350 ");
    f->pbAplicar->click();
    f->Resueltas->click();
    EXPECT_EQ(Numeros(f), QStringList({"10", "12"}));
    f->pbAplicar->click();
    EXPECT_EQ(Numeros(f), QStringList({"10", "11", "12"}));
    f->pbTotales->click();
    EXPECT_EQ(f->EditTotalTotalOferta->text(), " ") << "0 under the mask";
}

// A title click before any run does nothing; after a run the first click
// sorts descending, the next ascending, the offer number breaking ties.
TEST_F(TfOPROCOFETest, OrdenPorTitulos)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->DBGrid1TitleClick("CodigoProveedor");
    EXPECT_TRUE(f->ClientDataSet1->IndexName().isEmpty());
    f->EditHastaFValidez->setText("31/12/2026");
    f->Resueltas->setChecked(true);
    f->pbAplicar->click();
    EXPECT_EQ(f->ProximaOrdenacion, "Descendente");
    f->DBGrid1TitleClick("CodigoProveedor");
    EXPECT_EQ(f->NombreIndice, "CodigoProveedorDescendente");
    EXPECT_EQ(f->CamposIndice, "CodigoProveedor;NumeroOferta");
    EXPECT_EQ(Numeros(f), QStringList({"10", "12", "11"}));
    f->DBGrid1TitleClick("CodigoProveedor");
    EXPECT_EQ(Numeros(f), QStringList({"11", "12", "10"}));
    EXPECT_EQ(f->ProximaOrdenacion, "Descendente");
}

// 1001 offers ask first; "NO" leaves the grid empty. With the entry form
// not installed, the access button says so.
TEST_F(TfOPROCOFETest, MuchasFilasYAcceso)
{
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
        "INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, EstadoGlobal, "
        "NuestraReferencia) SELECT 1000 + i, ?, 9, 1, 1, 'Ofertada', 'R' FROM n",
        {F(2026, 6, 1)});
    Usuario(QStringLiteral("COMPRAS"));
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROOFER"), nullptr);
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->EditDesdeOferta->setText("1001");
    Limpiar();
    Responder({"NO"});
    f->pbAplicar->click();
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_EQ(Mostrados().first(), "C:" + TfConsultaDocumentos::TextoDemasiadosRegistros());
    EXPECT_TRUE(Numeros(f).isEmpty());

    f->EditDesdeOferta->setText("0");
    f->EditHastaOferta->setText("12");
    Limpiar();
    f->pbAplicar->click();
    ASSERT_FALSE(Numeros(f).isEmpty());
    ASSERT_TRUE(f->findChild<QPushButton*>("pbAccederA_IntroduccionOfertas"));
    f->findChild<QPushButton*>("pbAccederA_IntroduccionOfertas")->click();
    EXPECT_EQ(Mostrados(), QStringList({"A:¡El programa TfOPROOFER no está disponible!"}));
}

// The grid's pop-up item shows the current offer's lines, with the
// article's alternative code; a statement the database refuses is told.
TEST_F(TfOPROCOFETest, ElDetalleDeLaOfertaMuestraSusLineas)
{
    Sql("UPDATE ARTICULO SET CodigoAlternativo = 'ALT-A' WHERE Codigo = 'A'");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoAlternativo) SELECT 'A', 'Pieza A', 'ALT-A' WHERE NOT "
        "EXISTS (SELECT 1 FROM ARTICULO WHERE Codigo = 'A')");
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->VerDetalledeOferta);
    EXPECT_EQ(f->VerDetalledeOferta->text(), "&Ver Detalle de Oferta");
    EXPECT_TRUE(f->PopupMenu1->actions().contains(f->VerDetalledeOferta));
    f->pbAplicar->click();
    ASSERT_EQ(Numeros(f), QStringList({"12", "10"}));
    QString caption;
    QStringList filas;
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.Caption();
        V.QueryDetalle->RecorrerFilas([&] {
            QStringList c;
            for (const char* n : {"Linea", "CodigoArticulo", "CodigoAlternativo", "Importe", "Estado"})
                c << V.QueryDetalle->FieldByName(QLatin1String(n))->AsString();
            filas << c.join(u'|');
            return true;
        });
        V.pbSalir->click();
        return 0;
    });
    Limpiar();
    f->VerDetalledeOfertaClick();
    EXPECT_EQ(caption, "Detalle de la Oferta: 12 de Fecha: 01/02/2026");
    EXPECT_EQ(filas, (QStringList{"1|A|ALT-A|200|Ofertada", "2|A|ALT-A|50|Ofertada"}));

    Sql("DROP TABLE LOFERTAP");
    Sql("CREATE TABLE LOFERTAP (NumeroOferta INTEGER)");
    caption.clear();
    f->VerDetalledeOfertaClick();
    EXPECT_TRUE(caption.isEmpty());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().startsWith("A:¡Imposible ejecutar la sentencia SQL!. Motivo: "))
        << Lista(Mostrados());
    TfGENEVDET::SetResponder(nullptr);
}

} // namespace
