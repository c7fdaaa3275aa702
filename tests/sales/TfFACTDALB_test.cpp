// The delivery-note line query as the user drives it, opened by the
// program's own registration: the situations that filter the lines read,
// the valuation in the base currency by the note's rate, the title sorts,
// the question past 1000 rows and the access to the note.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/MemDataSet.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfFACTDALB.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace tfFACTDALBTest {

class TfFACTDALBTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Cliente(7, QStringLiteral("Normal"));
        Cliente(8, QStringLiteral("Normal"));
        Sql("UPDATE MONEDA SET Abreviatura = 'EUR' WHERE Codigo = 1");
        Sql("UPDATE MONEDA SET Abreviatura = 'USD', Decimales = 3 WHERE Codigo = 3");
        Sql("UPDATE MONEDA SET Decimales = 2 WHERE Codigo = 1");
        TModuloDatos::AbreviaturaMonedaBase = QStringLiteral("EUR");
    }
    void TearDown() override
    {
        CerrarArea({"TfFACTDALB", "TfFACTALBA"});
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    void Nota(int Numero, int Cliente, const QDateTime& Fecha, int Moneda = 1, double Cambio = 1)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Nombre, CodigoMoneda, Cambio) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {Numero, Fecha, Cliente, QStringLiteral("Cliente %1").arg(Cliente), Moneda, Cambio});
    }
    void Linea(int Numero, int Linea, const QString& Articulo, double Cantidad, double Precio, int Factura = 0)
    {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, Precio, Importe, "
                           "NumeroFactura) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Numero, Linea, Articulo, Cantidad, Precio, Cantidad * Precio, Factura});
    }
    TfFACTDALB* AbrirConsulta() { return Abrir<TfFACTDALB>("TfFACTDALB", "fFACTDALB"); }
    static QStringList Columna(TfFACTDALB* F, const char* Campo)
    {
        QStringList r;
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            r << F->ClientDataSet1->FieldByName(QLatin1String(Campo))->AsString();
            return true;
        });
        return r;
    }
    // A column's cells as the grid shows them.
    static QStringList Celdas(TfFACTDALB* F, const char* Campo)
    {
        QStringList r;
        const QAbstractItemModel* m = F->DBGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (const fw::dataset::TField* f = F->DBGrid1->CampoDeColumna(c);
                f && f->FieldName() == QLatin1String(Campo))
                for (int i = 0; i < m->rowCount(); ++i)
                    r << m->index(i, c).data(Qt::DisplayRole).toString();
        return r;
    }
    // The panel shows its whole text: nothing of it is cut.
    static bool Entero(const QLineEdit* E)
    {
        return E->contentsRect().width() - 8 >= E->fontMetrics().horizontalAdvance(E->text());
    }
    static QStringList Lineas(TfFACTDALB* F)
    {
        QStringList r;
        const QStringList n = Columna(F, "NumeroAlbaran"), l = Columna(F, "Linea");
        for (int i = 0; i < n.size(); ++i)
            r << n.at(i) + u'/' + l.at(i);
        return r;
    }
};

// Pending lines first; the invoiced ones join when ticked, without a new
// run; none ticked is refused and leaves the rows. Valued in the base
// currency a note at rate 2 doubles price and amount; in its own currency
// it keeps them with its abbreviation.
TEST_F(TfFACTDALBTest, SituacionesValoracionYOrden)
{
    Nota(100, 7, F(2026, 3, 1), 3, 2);
    Linea(100, 1, "A", 2, 10);
    Linea(100, 2, "B", 1, 5, 900);
    Nota(101, 8, F(2026, 4, 1));
    Linea(101, 1, "A", 3, 4);
    Linea(101, 9000, "", 1, 0.5);
    Nota(102, 7, F(2025, 4, 1));
    Linea(102, 1, "A", 1, 1);
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Detalle de Albaranes");
    EXPECT_EQ(f->EditDesdeFAlbaran->text(), "01/01/2026");
    EXPECT_EQ(f->EditHastaFAlbaran->text(), "31/12/2026");
    EXPECT_EQ(f->EditHastaArticulo->text(), "zzzzzzzzzz");
    EXPECT_EQ(f->TipoAlbaranes->currentText(), "Normales");
    EXPECT_TRUE(f->PorCliente->isChecked());
    EXPECT_TRUE(f->Pendientes->isChecked());
    EXPECT_FALSE(f->Facturados->isChecked());
    EXPECT_TRUE(Lineas(f).isEmpty()) << "nothing is read before the first run";

    Tecla(f, Qt::Key_F9);
    EXPECT_EQ(Lineas(f), QStringList({"100/1", "101/1", "101/9000"}));
    EXPECT_EQ(Columna(f, "Precio"), QStringList({"20", "4", "0,5"}));
    EXPECT_EQ(Columna(f, "Importe"), QStringList({"40", "12", "0,5"}));
    EXPECT_EQ(Columna(f, "AbreviaturaMoneda"), QStringList({"EUR", "EUR", "EUR"}));
    // Shown in the base currency's decimals.
    EXPECT_EQ(Celdas(f, "Precio"), QStringList({"20,00", "4,00", "0,50"}));
    EXPECT_EQ(Celdas(f, "Importe"), QStringList({"40,00", "12,00", "0,50"}));
    f->Facturados->click();
    EXPECT_EQ(Lineas(f), QStringList({"100/1", "100/2", "101/1", "101/9000"}));
    f->pbTotales->click();
    EXPECT_EQ(f->EditTotalImporte->text(), "62,50 ");
    EXPECT_EQ(f->EditTotalPrecio->text(), "34,50 ");
    for (const QLineEdit* e : {f->EditTotalCantidad, f->EditTotalPrecio, f->EditTotalImporte})
        EXPECT_TRUE(Entero(e)) << e->objectName().toStdString() << " cuts " << e->text().toStdString();

    Limpiar();
    f->Pendientes->setChecked(false);
    f->Facturados->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Debe seleccionar al menos una Situación!"}));
    EXPECT_EQ(Lineas(f).size(), 4) << "the rows read stay";

    // Two clicks on a title: descending, then ascending, ties by note and line.
    f->Pendientes->setChecked(true);
    f->ValoracionEnMonedaBase->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Columna(f, "Importe"), QStringList({"20", "12", "0,5"}));
    EXPECT_EQ(Columna(f, "AbreviaturaMoneda"), QStringList({"USD", "EUR", "EUR"}));
    // Each line in its own currency's decimals; the totals of lines in
    // several currencies in the base one's.
    EXPECT_EQ(Celdas(f, "Importe"), QStringList({"20,000", "12,00", "0,50"}));
    EXPECT_EQ(f->EditTotalImporte->text(), "32,50 ");
    f->DBGrid1TitleClick("Importe");
    EXPECT_EQ(Lineas(f), QStringList({"100/1", "101/1", "101/9000"}));
    f->DBGrid1TitleClick("Importe");
    EXPECT_EQ(Lineas(f), QStringList({"101/9000", "101/1", "100/1"}));
    f->PorArticulo->click();
    EXPECT_EQ(Lineas(f), QStringList({"101/9000", "100/1", "101/1"}));

    // The access opens the note of the current line.
    f->ClientDataSet1->First();
    f->ClientDataSet1->Next();
    f->pbAccederA_IntroduccionAlbaranesClick();
    auto* nota = qobject_cast<TfFACTALBA*>(area->activeSubWindow()->widget());
    ASSERT_TRUE(nota);
    EXPECT_EQ(nota->Table1->FieldByName("NumeroAlbaran")->AsInteger(), 100);
}

// 1001 lines ask; "NO" leaves the grid empty.
TEST_F(TfFACTDALBTest, MasDeMilLineasPreguntan)
{
    Nota(200, 7, F(2026, 6, 1));
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
        "INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, Precio, Importe) "
        "SELECT 200, i, 'A', 1, 1, 1 FROM n");
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    Limpiar();
    Responder({"NO"});
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"C:" + TfConsultaDocumentos::TextoDemasiadosRegistros()}));
    EXPECT_TRUE(Lineas(f).isEmpty());
    Responder({"SI"});
    f->pbAplicar->click();
    EXPECT_EQ(Lineas(f).size(), 1001);
}

} // namespace tfFACTDALBTest
