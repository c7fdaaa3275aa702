// The supplier-offer window as the buyer drives it: a new offer numbered
// plainly or by series, the supplier's terms, lines priced as they are
// typed, a header change that rewrites the lines once agreed, insertion
// between lines, and deletion of a line or of the whole offer with the
// request lines they answered.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROLDOF.h"
#include "purchasing/TfOPROOFER.h"

#include <QCheckBox>
#include <QLabel>

namespace tfOPROOFERTest {

using fw::dataset::TDataSetState;

class TfOPROOFERTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        mdo = TMDOfProveedor::CrearMDOfProveedor(inic.get());
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarOfertasProveedor();
        Paracom(QStringLiteral("TipoPortes = 'Pagados'"));
        ProveedorCompras(7);
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        CerrarArea({"TfOPROOFER"});
        delete MDOfProveedor;
        mdo = nullptr;
        ComprasTest::TearDown();
    }
    TfOPROOFER* AbrirOfertas()
    {
        auto* form = Abrir<TfOPROOFER>("TfOPROOFER", "fOPROOFER");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    void Oferta(int Numero, const QString& Referencia = QString())
    {
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, EstadoGlobal, "
            "NuestraReferencia) VALUES (?, ?, 7, 1, 1, 'Ofertada', ?)",
            {Numero, F(2026, 6, 1), Referencia});
    }
    void LineaOferta(int Numero, int Linea, double Cantidad, double Precio, int Solicitud = 0, int LineaSol = 0)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoProveedor, CodigoArticulo, Descripcion, Cantidad, "
            "Precio, Importe, Estado, NumeroSolicitud, LineaSolicitud) VALUES (?, ?, 7, 'A', 'Artículo A', ?, ?, ?, "
            "'Ofertada', ?, ?)",
            {Numero, Linea, Cantidad, Precio, Cantidad * Precio, Solicitud, LineaSol});
    }
    void Solicitud(int Numero, int Lineas)
    {
        Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor, EstadoGlobal) VALUES (?, ?, 7, 'Terminada')",
            {Numero, F(2026, 6, 1)});
        for (int l = 1; l <= Lineas; ++l)
            Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Cantidad, Estado) VALUES (?, ?, 'A', "
                "10, "
                "'Terminada')",
                {Numero, l});
    }
    static void En(TfOPROOFER* Form, int Numero)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Numero}));
        Form->Table2->Refresh();
    }
    static int Columna(TfOPROOFER* Form, const char* Campo)
    {
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    static void IrAColumna(TfOPROOFER* Form, const char* Campo)
    {
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    // A line typed cell after cell: leaving each cell runs its check and
    // the recalculation, as the grid does.
    static void Teclear(TfOPROOFER* Form, const QList<QPair<const char*, QString>>& Valores)
    {
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        QCoreApplication::processEvents();
        for (const auto& [campo, valor] : Valores) {
            IrAColumna(Form, campo);
            Form->Table2->FieldByName(QLatin1String(campo))->SetAsString(valor);
        }
        IrAColumna(Form, "Descripcion");
    }
    static void Grabar(TfOPROOFER* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }

    TMDOfProveedor* mdo = nullptr;
};

TEST_F(TfOPROOFERTest, ANewOfferTakesTheNextNumberAndTheSuppliersTerms)
{
    Oferta(5);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Ofertas de Proveedor");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "5"); // it opens on the last offer
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Nº Oferta");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "6");
    EXPECT_EQ(Campo(form->Table1, "EstadoGlobal"), "Ofertada");
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), TModuloDatosModulo::Hoy().date());

    // An unknown supplier is refused; a known one brings its terms, the
    // purchasing parameters' freight terms when it has none, and the rate
    // of its currency.
    Limpiar();
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(99);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe el Proveedor !"});
    Sql("UPDATE PROVEEDR SET TipoPortes = NULL, CodigoMoneda = 3 WHERE Codigo = 7");
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Campo(form->Table1, "Nombre"), "Proveedor 7");
    EXPECT_EQ(Campo(form->Table1, "TipoPortes"), "Pagados");
    EXPECT_EQ(Campo(form->Table1, "DtoComercial"), "3");
    EXPECT_EQ(form->Table1->FieldByName("DtoEspecial")->AsFloat(), 0.0); // never the supplier's
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "5");
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("Cambio")->AsFloat(), 2.0);

    // Another user took number 6 meanwhile: the save moves on to 7.
    Oferta(6);
    Limpiar();
    Grabar(form);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, TipoPortes, EstadoGlobal FROM OFERTAP WHERE NumeroOferta = 7"),
              "7|Pagados|Ofertada");
}

TEST_F(TfOPROOFERTest, WithSeriesTheNumberFieldTakesTheSeriesCode)
{
    Sql("UPDATE PARAOPRO SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (3, 6, '9', 'Normal')");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Serie");
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(8);
    Limpiar();
    form->CampoClaveExit(form->EditNumeroOferta);
    EXPECT_EQ(Mostrados().value(0), "A:¡ No existe la Serie !");
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Serie");
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(3);
    Limpiar();
    form->CampoClaveExit(form->EditNumeroOferta);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Nº Oferta");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "300001");
    EXPECT_EQ(form->FormaPagoSerie, 9);
    // The series' payment terms win over the supplier's.
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "9");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT NumeroOferta, CodigoFPago FROM OFERTAP"), "300001|9");
    // A new offer without a supplier is not saved.
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(3);
    form->CampoClaveExit(form->EditNumeroOferta);
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "300002");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe asignar el Código del Proveedor!"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP"), "1");
}

TEST_F(TfOPROOFERTest, ALineIsPricedAsItIsTypedAndTheOfferKeepsItsState)
{
    Oferta(1, QStringLiteral("REF-1"));
    Sql("UPDATE ARTICULO SET TipoIVA = 1");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // 10 × 12.5 at 10 % and 5 % in a two-decimal currency: 125, then
    // 112.5, then 106.88.
    ASSERT_NO_FATAL_FAILURE(Teclear(
        form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "12,5"}, {"Dto1", "10"}, {"Dto2", "5"}}));
    EXPECT_EQ(Campo(form->Table2, "Linea"), "1");
    EXPECT_EQ(Campo(form->Table2, "Descripcion"), "Artículo A");
    EXPECT_EQ(Campo(form->Table2, "Estado"), "Ofertada");
    EXPECT_EQ(Campo(form->Table2, "NuestraReferencia"), "REF-1");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 106.88);
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Importe, CodigoProveedor, PorcentajeIVA FROM LOFERTAP WHERE NumeroOferta = 1 AND "
                       "Linea = 1"),
              "106,88|7|21");
    // A state outside its list is refused with the column named.
    form->Table2->Cancel();
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    form->Table2->Edit();
    IrAColumna(form, "Estado");
    form->Table2->FieldByName("Estado")->SetAsString("Rechazada");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"Rechazada\" de la columna \"Estado\" no es correcto !"});
    form->Table2->FieldByName("Estado")->SetAsString("Denegada");
    Grabar(form);
    // No line "Ofertada" left: the offer is resolved.
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM OFERTAP WHERE NumeroOferta = 1"), "Resuelta");
}

TEST_F(TfOPROOFERTest, ChangingTheDateAsksAndYesRepricesEveryLine)
{
    Oferta(1);
    LineaOferta(1, 1, 10, 12.5);
    Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra) VALUES (7, 'A', 8)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // A change that does not touch the lines goes without the question.
    form->Table1->Edit();
    form->Table1->FieldByName("Observaciones")->SetAsString("Sin prisa");
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // A new date asks; "NO" leaves the header in edit and the lines alone.
    form->Table1->Edit();
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(2026, 6, 12));
    Limpiar();
    Responder({"NO"});
    Grabar(form);
    ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().endsWith(textosOfertaProveedor::kRegrabaraLineas)) << Lista(Mostrados());
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Consulta("SELECT Precio, Importe FROM LOFERTAP WHERE NumeroOferta = 1"), "12,5|125");
    // "SI": every line takes the supplier's agreed price again.
    Responder({"SI"});
    Grabar(form);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT Precio, Importe FROM LOFERTAP WHERE NumeroOferta = 1"), "8|80");
    EXPECT_FALSE(form->ForzadoRecalculoLineas);
}

TEST_F(TfOPROOFERTest, InsertionAboveAnOrderedLineIsRefused)
{
    Oferta(1);
    LineaOferta(1, 1, 10, 1);
    LineaOferta(1, 2, 10, 1);
    LineaOferta(1, 3, 10, 1);
    Pedido(50);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta) "
        "VALUES (50, 1, 'A', 10, 1, 2)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    for (const auto& [linea, refusada] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        SCOPED_TRACE(linea);
        form->Table2->Cancel();
        ASSERT_TRUE(form->Table2->FindKey({1, linea}));
        Limpiar();
        int tecla = Qt::Key_Insert;
        form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::NoModifier);
        if (refusada) {
            EXPECT_EQ(Mostrados(), QStringList{"A:" + textosOfertaProveedor::kInsercionConPedidos});
            EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
            EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
            EXPECT_TRUE(form->EsInsercionLinea);
        }
    }
    // The freed number goes to the new line; the old third line moved on.
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "1"}}));
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo FROM LOFERTAP WHERE NumeroOferta = 1 ORDER BY Linea"),
              "1|A\r\n2|A\r\n3|B\r\n4|A");
    EXPECT_FALSE(form->EsInsercionLinea);
}

// Deleting a line or the offer puts the request lines it answered back to
// "Pendiente"; the whole offer goes in one piece, also under a transaction
// already open (a savepoint of it).
TEST_F(TfOPROOFERTest, DeletingLinesAndOffersFreesTheirRequestLines)
{
    Solicitud(20, 2);
    Oferta(1);
    LineaOferta(1, 1, 10, 1, 20, 1);
    LineaOferta(1, 2, 10, 1, 20, 2);
    Oferta(2);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    Responder({"SI"});
    int tecla = Qt::Key_Delete;
    form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT Linea || '/' || Estado FROM LSOLICTD WHERE NumeroSolicitud = 20 ORDER BY Linea"),
              "1/Pendiente\r\n2/Terminada");
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM SOLICTD WHERE NumeroSolicitud = 20"), "Pendiente");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTAP WHERE NumeroOferta = 1"), "1");

    // "NO" keeps the offer.
    Responder({"NO"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP WHERE NumeroOferta = 1"), "1");

    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->BeginTransaction());
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP WHERE NumeroOferta = 1"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTAP WHERE NumeroOferta = 1"), "0");
    EXPECT_EQ(Consulta("SELECT Estado FROM LSOLICTD WHERE NumeroSolicitud = 20 AND Linea = 2"), "Pendiente");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP"), "1");
}

TEST_F(TfOPROOFERTest, TheReferenceFilterTakesTheValueAsItIs)
{
    Oferta(1, QStringLiteral("O'Brien"));
    Oferta(2, QStringLiteral("Otra"));
    Oferta(3, QStringLiteral("O'Brien"));
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Limpiar();
    Responder({"O'Brien"});
    form->pbFiltrar_NuestraReferenciaClick(form->pbFiltrar_NuestraReferencia);
    ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().endsWith(textosOfertaProveedor::kPreguntaReferencia)) << Lista(Mostrados());
    QStringList numeros;
    form->Table1->RecorrerFilas([&] {
        numeros << Campo(form->Table1, "NumeroOferta");
        return true;
    });
    EXPECT_EQ(numeros, QStringList({"1", "3"}));
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "1");

    // Our reference holds 40 characters.
    form->Table1->Edit();
    Limpiar();
    EXPECT_ANY_THROW(form->Table1->FieldByName("NuestraReferencia")->SetAsString(QString(41, u'R')));
}

// "Imprimir el registro actual": the offer printout opens on the current
// offer, its number, supplier and date as both bounds, and waits.
TEST_F(TfOPROOFERTest, ElImpresoSeAbreSobreLaOfertaActual)
{
    RegistrarListadosCompras();
    Oferta(5);
    LineaOferta(5, 1, 10, 12.5);
    Oferta(6);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 5));
    form->pbImprimir_ConDialogoClick();
    QCoreApplication::processEvents();
    auto* listado = area->findChild<TfOPROLDOF*>();
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->DesdeOferta->text(), "5");
    EXPECT_EQ(listado->HastaOferta->text(), "5");
    EXPECT_EQ(listado->DesdeProveedor->text(), "7");
    EXPECT_EQ(listado->HastaProveedor->text(), "7");
    EXPECT_EQ(listado->DesdeFecha->text(), listado->HastaFecha->text());
    EXPECT_TRUE(listado->VisualizacionPrevia->isChecked());
    EXPECT_EQ(SeleccionInicialOfertasProveedor().DesdeOferta, 0);
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROLDOF"), nullptr);
}

} // namespace tfOPROOFERTest
