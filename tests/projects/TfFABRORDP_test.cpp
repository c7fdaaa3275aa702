// The template form as the user drives it, through its handlers: a new
// template described after its code, rescaling when a saved template's
// quantity changes, the units' own rules, deletion with its units, and the
// program's registration.
#include "tests/common/MaestrosFixture.h"
#include "tests/projects/ProyectosFixture.h"

#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "production/RegistroProduccion.h"
#include "production/TfFABRORDP.h"
#include "warehouse/TMDAlmacen.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;

// The searches and the memo viewer as the user answers them.
class TBusquedaPlantillas : public IServiciosBusqueda {
public:
    QList<QStringList> Respuestas;
    QStringList Tablas;
    QString Memo;
    QString TituloMemo;
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        Tablas << NombreTabla;
        if (Respuestas.isEmpty())
            return std::nullopt;
        return Respuestas.takeFirst();
    }
    std::optional<QString> VisualizarAsignarCampoTexto(fw::dataset::TDataSet*, const QString& Titulo,
                                                       const QString&) override
    {
        TituloMemo = Titulo;
        return Memo;
    }
};

class TfFABRORDPTest : public ProgramasEnAreaTest<ProyectosTest> {
protected:
    void SetUp() override
    {
        ProyectosTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 760));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarModuloFabricacion();
    }
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        CerrarArea({"TfFABRORDP"});
        ProyectosTest::TearDown();
    }
    TfFABRORDP* AbrirPlantillas()
    {
        auto* form = Abrir<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    void Plantilla(const QString& Codigo, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, Cantidad) VALUES (?, ?, ?)"),
            {Codigo, QStringLiteral("Plantilla ") + Codigo, Cantidad});
        Sql(QStringLiteral("INSERT INTO UDADCOMP (CodigoPlantilla, Unidad, Cantidad, Importe) VALUES (?, '1', 4, 10)"),
            {Codigo});
        Sql(QStringLiteral("INSERT INTO UDADEXTP (CodigoPlantilla, Unidad, Cantidad) VALUES (?, '1', 2)"), {Codigo});
        Sql(QStringLiteral("INSERT INTO UDADINTP (CodigoPlantilla, Unidad, Tiempo) VALUES (?, '1', 6)"), {Codigo});
    }
    QString Unidades(const QString& Codigo)
    {
        return Consulta(
            QStringLiteral("SELECT C.Cantidad, C.Importe, E.Cantidad, I.Tiempo FROM UDADCOMP C, UDADEXTP E, "
                           "UDADINTP I WHERE C.CodigoPlantilla = ? AND E.CodigoPlantilla = ? "
                           "AND I.CodigoPlantilla = ?"),
            {Codigo, Codigo, Codigo});
    }
    static void En(TfFABRORDP* Form, const QString& Codigo)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Codigo}));
    }
    // The grid's column of a field.
    static int Columna(TZRBDBGrid* Rejilla, const char* Campo)
    {
        for (int i = 0; i < Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The user moves to the field's column of the grid's current row, as a
    // key or a click does: leaving the column runs its checks.
    static void IrAColumna(TZRBDBGrid* Rejilla, const char* Campo)
    {
        const int fila = qMax(0, Rejilla->currentIndex().row());
        Rejilla->setCurrentIndex(Rejilla->model()->index(fila, Columna(Rejilla, Campo)));
        Procesar();
    }
    // A new unit typed cell after cell, the last cell left for Salida.
    static void Teclear(TZRBDBGrid* Rejilla, TZRBTable* Tabla, const QList<QPair<const char*, QString>>& Valores,
                        const char* Salida)
    {
        if (Tabla->State() == TDataSetState::dsBrowse)
            Tabla->Append();
        Procesar();
        for (const auto& [campo, valor] : Valores) {
            IrAColumna(Rejilla, campo);
            Tabla->FieldByName(QLatin1String(campo))->SetAsString(valor);
        }
        IrAColumna(Rejilla, Salida);
    }
    static void Cantidad(TfFABRORDP* Form, double Valor)
    {
        Form->Table1->Edit();
        Form->Table1->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(Valor);
        Form->pbConformeClick(Form->pbConforme);
        Procesar();
    }
};

// A new template: the code typed makes its description; quantity 1 and the
// parameters' price per kilometre; saved, a next one is started.
TEST_F(TfFABRORDPTest, UnaPlantillaNuevaSeDescribePorSuCodigo)
{
    Parafabr(QStringLiteral("PrecioKilometro = 0.35"));
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), QStringLiteral("Introducción de Plantillas de Ordenes de Trabajo"));
    QStringList paginas;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        paginas << form->PageControl1->tabText(i);
    EXPECT_EQ(paginas, (QStringList{"General", "Comercial", "T.Externos", "T.Internos"}));
    form->AgregarClick(form->Agregar);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    QTest::keyClicks(form->EditCodigoPlantilla, QStringLiteral("A1"));
    form->EditCodigoPlantillaKeyUp(form->EditCodigoPlantilla);
    EXPECT_EQ(form->Table1->FieldByName("Descripcion")->AsString(), QStringLiteral("Plantilla A1"));
    form->pbConformeClick(form->pbConforme);
    Procesar();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla, Descripcion, Cantidad, PrecioKilometro FROM ORDENFP")),
              QStringLiteral("A1|Plantilla A1|1|0,35"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(), QStringList());
}

// A saved template's quantity from 2 to 3 rescales its units by 1.5; from 0
// nothing is rescaled; a new template never rescales.
TEST_F(TfFABRORDPTest, CambiarLaCantidadReescalaLasUnidades)
{
    Plantilla(QStringLiteral("P"), 2);
    Plantilla(QStringLiteral("Q"), 0);
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    Cantidad(form, 3);
    EXPECT_EQ(Unidades(QStringLiteral("P")), QStringLiteral("6|15|3|9"));
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("Q")));
    Cantidad(form, 3);
    EXPECT_EQ(Unidades(QStringLiteral("Q")), QStringLiteral("4|10|2|6"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Cantidad FROM ORDENFP WHERE CodigoPlantilla = 'Q'")), "3");
    EXPECT_EQ(Mostrados(), QStringList());
}

// The units' own rules: a commercial unit's amount, a control unit without
// quantity, an operation that does not exist.
TEST_F(TfFABRORDPTest, ReglasDeLasUnidades)
{
    Plantilla(QStringLiteral("P"), 2);
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    form->Table2->Append();
    form->Table2->FieldByName("Unidad")->SetAsString(QStringLiteral("2"));
    form->Table2->FieldByName("Cantidad")->SetAsFloat(4);
    form->Table2->FieldByName("Precio")->SetAsFloat(10);
    form->Table2->FieldByName("Descuento")->SetAsFloat(25);
    form->Table2->Post();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Importe FROM UDADCOMP WHERE Unidad = '2'")), "30");

    form->Table4->Append();
    EXPECT_EQ(form->Table4->FieldByName("Cantidad")->AsFloat(), 2);
    form->Table4->FieldByName("Unidad")->SetAsString(QStringLiteral("2"));
    form->Table4->FieldByName("TipoOperacion")->SetAsString(QStringLiteral("Control"));
    form->Table4->FieldByName("Cantidad")->SetAsFloat(5);
    form->Table4->Post();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Cantidad, TipoOperacion FROM UDADINTP WHERE Unidad = '2'")),
              QStringLiteral("0|Control"));

    form->Table3->Append();
    form->Table3->FieldByName("Unidad")->SetAsString(QStringLiteral("2"));
    form->Table3->FieldByName("CodigoOperacion")->SetAsString(QStringLiteral("NOHAY"));
    EXPECT_THROW(form->Table3->Post(), fw::dataset::EAbort);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡No existe el código de operación!")});
    form->Table3->Cancel();
}

// Deleting a template takes its units; a refused deletion keeps them.
TEST_F(TfFABRORDPTest, EliminarUnaPlantillaConSusUnidades)
{
    Plantilla(QStringLiteral("P"), 2);
    Plantilla(QStringLiteral("Q"), 2);
    // Q was printed and its printouts block its deletion.
    ParametroGeneral(QStringLiteral("ControlImpresionGeneral"), QStringLiteral("Por Impreso (Bloqueo)"));
    Sql(QStringLiteral("INSERT INTO IMPRESO (Codigo, Descripcion, ControlImpresion, TablaControlImpresion) "
                       "VALUES ('PLANT', 'Plantilla', 'Por Defecto', 'ORDENFP')"));
    Sql(QStringLiteral("INSERT INTO CTRLIMPR (Id, NombreTabla, ClaveRegistro, CodigoImpreso, Fecha, Hora) "
                       "VALUES (1, 'ORDENFP', 'Q', 'PLANT', ?, ?)"),
        {F(2026, 6, 1), QDateTime(QDate(2026, 6, 1), QTime(10, 0))});
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("Q")));
    Responder({QStringLiteral("SI")});
    form->EliminarPlantilla();
    EXPECT_EQ(Mostrados().value(0), QStringLiteral("C:¿ Está seguro de querer eliminar el registro ?"));
    EXPECT_EQ(Mostrados().value(1),
              QStringLiteral("A:¡El documento actual no puede ser eliminado porque ha sido impreso previamente!"));
    EXPECT_EQ(Unidades(QStringLiteral("Q")), QStringLiteral("4|10|2|6"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ORDENFP WHERE CodigoPlantilla = 'Q'")), "1");

    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    Limpiar();
    Responder({QStringLiteral("SI")});
    form->EliminarPlantilla();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ORDENFP WHERE CodigoPlantilla = 'P'")), "0");
    EXPECT_EQ(Unidades(QStringLiteral("P")), QString());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM UDADCOMP")), "1");
}

// Double-clicking a header edit or a unit's code column searches its
// catalogue; the names of the codes show beside them; the "..." of a unit
// edits its long description under its code and description.
TEST_F(TfFABRORDPTest, BusquedasYNombresDeLosCodigos)
{
    auto* busqueda = new TBusquedaPlantillas();
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (7, 'Talleres Siete')"));
    Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (1, 'Juan Martínez')"));
    Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion) VALUES ('PR', 'Prensa')"));
    Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion) VALUES ('OP', 'Montaje')"));
    Plantilla(QStringLiteral("P"), 2);
    Sql(QStringLiteral("UPDATE UDADINTP SET CodigoOperacion = 'OP', Descripcion = 'Montaje'"));
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));

    busqueda->Respuestas = {{QStringLiteral("7")}, {QStringLiteral("1")}};
    form->BuscarDatosDBEdit(form->EditCodigoCliente);
    form->BuscarDatosDBEdit(form->EditOperarioDirectorProyecto);
    EXPECT_EQ(busqueda->Tablas, (QStringList{"CLIENTE", "OPERARIO"}));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    Procesar();
    EXPECT_EQ(form->LabelNombreCliente->text(), QStringLiteral("Talleres Siete"));
    EXPECT_EQ(form->LabelNombreDirector->text(), QStringLiteral("Juan Martínez"));
    form->pbConformeClick(form->pbConforme);
    Procesar();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoCliente, OperarioDirectorProyecto FROM ORDENFP")), "7|1");

    // The process column of the internal units (the eighth).
    form->PageControl1->setCurrentIndex(3);
    form->DBGridInternos->setCurrentIndex(form->DBGridInternos->model()->index(0, 7));
    busqueda->Respuestas = {{QStringLiteral("PR")}};
    form->DBGrid1DblClick(form->DBGridInternos);
    EXPECT_EQ(busqueda->Tablas.value(2), QStringLiteral("PROCESO"));
    EXPECT_EQ(form->Table4->FieldByName("CodigoProceso")->AsString(), QStringLiteral("PR"));
    busqueda->Memo = QStringLiteral("Montar y nivelar");
    form->DBGrid3EditButtonClick(form->DBGridInternos);
    EXPECT_EQ(busqueda->TituloMemo, QStringLiteral("Unidad: OP - Montaje"));
    form->Table4->Post();
    Procesar();
    EXPECT_EQ(form->LabelProcesoInterno->text(), QStringLiteral("Prensa"));
    EXPECT_EQ(form->LabelOperacionInterna->text(), QStringLiteral("Montaje"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoProceso, DescripcionAmpliada FROM UDADINTP")),
              QStringLiteral("PR|Montar y nivelar"));
    // A column without a catalogue searches nothing.
    form->DBGridInternos->setCurrentIndex(form->DBGridInternos->model()->index(0, 2));
    form->DBGrid1DblClick(form->DBGridInternos);
    EXPECT_EQ(busqueda->Tablas.size(), 3);
}

// Cancelling a new template takes the units already saved under its code.
TEST_F(TfFABRORDPTest, CancelarUnaPlantillaNuevaQuitaSusUnidades)
{
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    form->AgregarClick(form->Agregar);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    form->Table1->FieldByName("CodigoPlantilla")->SetAsString(QStringLiteral("N"));
    form->Table2->Append();
    form->Table2->FieldByName("Unidad")->SetAsString(QStringLiteral("1"));
    form->Table2->Post();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM UDADCOMP WHERE CodigoPlantilla = 'N'")), "1");
    form->DBGridComercial->setFocus();
    form->pbCancelarClick(form->pbCancelar);
    Procesar();
    EXPECT_NE(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM UDADCOMP")), "0");
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ORDENFP")), "0");
}

// Leaving the customer with it changed prices the template by the
// customer's agreement for its article and quantity.
TEST_F(TfFABRORDPTest, PrecioDeVentaPorElAcuerdoDelCliente)
{
    std::unique_ptr<TMDAlmacen> almacen(MDAlmacen ? nullptr : TMDAlmacen::CrearMDAlmacen(inic.get()));
    QList<QVariantList> preguntas;
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":MirarEspecificacionRangoCliente:");
    TMDAlmacen::MDAlmacenExt().MirarEspecificacionRangoCliente = [&](int Cliente, const QString& Articulo,
                                                                     const QDateTime&, double Cantidad, double) {
        preguntas << QVariantList{Cliente, Articulo, Cantidad};
        return TMDAlmacen::TEspecificacion(QVariantList{12.5, 0, 0, 0, 0});
    };
    Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (7, 'Talleres Siete')"));
    Plantilla(QStringLiteral("P"), 2);
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    form->Table1->Edit();
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    form->ValidacionWinControl(form->EditCodigoCliente);
    EXPECT_EQ(form->Table1->FieldByName("PrecioVenta")->AsFloat(), 12.5);
    EXPECT_EQ(preguntas, (QList<QVariantList>{{7, QString(), 2.0}}));
    // Leaving another edit, or the customer unchanged, asks nothing.
    form->ValidacionWinControl(form->EditPlazoEntrega);
    form->pbConformeClick(form->pbConforme);
    Procesar();
    form->Table1->Edit();
    form->ValidacionWinControl(form->EditCodigoCliente);
    EXPECT_EQ(preguntas.size(), 1);
    form->Table1->Cancel();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoCliente, PrecioVenta FROM ORDENFP")), "7|12,5");
    TMDAlmacen::RutinasRedefinidas.clear();
    TMDAlmacen::MDAlmacenExt().MirarEspecificacionRangoCliente = nullptr;
}

// A commercial unit typed column by column: the article brings its data,
// the supplier its agreement's description, price and discount, the
// quantity the agreement's price for it; a supplier that does not exist
// keeps the user in its column.
TEST_F(TfFABRORDPTest, UnidadComercialPorElAcuerdoDelProveedor)
{
    std::unique_ptr<TMDAlmacen> almacen(MDAlmacen ? nullptr : TMDAlmacen::CrearMDAlmacen(inic.get()));
    Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (3, 'Suministros Tres')"));
    Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, NumeroPlano) VALUES ('A1', 'Tornillo', 'PL-7')"));
    Sql(QStringLiteral("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, Descripcion, DescripcionAmpliada, "
                       "PrecioCompra, DtoLinea1) VALUES (3, 'A1', 'Tornillo M8', 'Zincado', 2.5, 10)"));
    Sql(QStringLiteral("INSERT INTO PROVARTR (CodigoProveedor, CodigoArticulo, Linea, DesdeCantidad, HastaCantidad, "
                       "PrecioCompra, DtoLinea1) VALUES (3, 'A1', 1, 100, 1000, 2, 15)"));
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, Cantidad) VALUES ('P', 'Plantilla P', 1)"));
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    form->PageControl1->setCurrentIndex(1);
    TZRBDBGrid* rejilla = form->DBGridComercial;
    TZRBTable* t = form->Table2;

    Teclear(rejilla, t, {{"Unidad", "1"}, {"CodigoArticulo", "A1"}}, "Descripcion");
    EXPECT_EQ(t->FieldByName("Descripcion")->AsString(), QStringLiteral("Tornillo"));
    EXPECT_EQ(t->FieldByName("NumeroPlano")->AsString(), QStringLiteral("PL-7"));
    EXPECT_EQ(t->FieldByName("Precio")->AsFloat(), 0);

    // A supplier that does not exist: warned, and the user stays there.
    Teclear(rejilla, t, {{"CodigoProveedor", "99"}}, "Cantidad");
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡No existe el proveedor!")});
    EXPECT_EQ(rejilla->currentIndex().column(), Columna(rejilla, "CodigoProveedor"));
    Limpiar();

    t->FieldByName("CodigoProveedor")->SetAsInteger(3);
    IrAColumna(rejilla, "Cantidad");
    EXPECT_EQ(t->FieldByName("Descripcion")->AsString(), QStringLiteral("Tornillo M8"));
    EXPECT_EQ(t->FieldByName("DescripcionAmpliada")->AsString(), QStringLiteral("Zincado"));
    EXPECT_EQ(t->FieldByName("Precio")->AsFloat(), 2.5);
    EXPECT_EQ(t->FieldByName("Descuento")->AsFloat(), 10);

    // 200 falls in the agreement's range of 100 to 1000.
    Teclear(rejilla, t, {{"Cantidad", "200"}}, "Importe");
    EXPECT_EQ(t->FieldByName("Precio")->AsFloat(), 2);
    EXPECT_EQ(t->FieldByName("Descuento")->AsFloat(), 15);
    t->Post();
    Procesar();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Descripcion, CodigoProveedor, Cantidad, Precio, Descuento, Importe "
                                      "FROM UDADCOMP WHERE CodigoPlantilla = 'P'")),
              QStringLiteral("Tornillo M8|3|200|2|15|340"));
    EXPECT_EQ(Mostrados(), QStringList());
}

// The internal unit's checks go by the column left: the process and the
// operator set its rate when either is changed, and a rate typed by hand
// stays while the user only passes through them; a wrong control range
// is told on leaving its own column, not another.
TEST_F(TfFABRORDPTest, UnidadInternaPorLaColumnaDejada)
{
    Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('PR', 'Prensa', 20)"));
    Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (1, 'Juan', 15)"));
    Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (2, 'Ana', 18)"));
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, Cantidad) VALUES ('P', 'Plantilla P', 1)"));
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    form->PageControl1->setCurrentIndex(3);
    TZRBDBGrid* rejilla = form->DBGridInternos;
    TZRBTable* t = form->Table4;

    Teclear(rejilla, t, {{"Unidad", "1"}, {"CodigoProceso", "PR"}}, "Tiempo");
    EXPECT_EQ(t->FieldByName("Tarifa")->AsFloat(), 20);
    const QList<QPair<QString, double>> operarios = {{"1", 35}, {"2", 38}};
    for (const auto& [operario, tarifa] : operarios) {
        Teclear(rejilla, t, {{"CodigoOperario", operario}}, "Tiempo");
        EXPECT_EQ(t->FieldByName("Tarifa")->AsFloat(), tarifa) << operario.toStdString();
    }
    // The process and the operator passed through, unchanged, after the
    // rate was typed by hand: the typed rate stays; a changed operator
    // sets it again.
    t->FieldByName("Tarifa")->SetAsFloat(50);
    IrAColumna(rejilla, "CodigoProceso");
    IrAColumna(rejilla, "CodigoOperario");
    IrAColumna(rejilla, "Tiempo");
    EXPECT_EQ(t->FieldByName("Tarifa")->AsFloat(), 50);
    Teclear(rejilla, t, {{"CodigoOperario", "1"}}, "Tiempo");
    EXPECT_EQ(t->FieldByName("Tarifa")->AsFloat(), 35);
    EXPECT_EQ(Mostrados(), QStringList());

    Teclear(rejilla, t, {{"CodigoOperario", "9"}}, "Tiempo");
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡No existe el código de operario!")});
    EXPECT_EQ(t->FieldByName("Tarifa")->AsFloat(), 20);
    Limpiar();
    t->FieldByName("CodigoOperario")->SetAsInteger(2);
    IrAColumna(rejilla, "Tiempo");
    Limpiar();

    // A control range that does not exist, typed and left for another
    // column; then its own column left.
    IrAColumna(rejilla, "CodigoGama");
    t->FieldByName("CodigoGama")->SetAsString(QStringLiteral("NOHAY"));
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList());
    IrAColumna(rejilla, "Unidad");
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡No existe el código de gama!")});
    EXPECT_EQ(rejilla->currentIndex().column(), Columna(rejilla, "CodigoGama"));
    t->Cancel();
}

// An external unit's standard operation names its subcontractor in its
// process code: leaving the operation column takes it as the supplier.
TEST_F(TfFABRORDPTest, UnidadExternaTomaElProveedorDeLaOperacion)
{
    Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (3, 'Galvanizados Tres')"));
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, Cantidad) VALUES ('P', 'Plantilla P', 1)"));
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, CodigoProceso, CodigoGama) "
                       "VALUES ('GALV', 'Galvanizado', '3', 'G1')"));
    Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo) VALUES ('G1')"));
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    form->PageControl1->setCurrentIndex(2);
    TZRBDBGrid* rejilla = form->DBGridExternos;
    TZRBTable* t = form->Table3;
    Teclear(rejilla, t, {{"Unidad", "1"}, {"CodigoOperacion", "GALV"}}, "Descripcion");
    EXPECT_EQ(t->FieldByName("Descripcion")->AsString(), QStringLiteral("Galvanizado"));
    EXPECT_EQ(t->FieldByName("CodigoProveedor")->AsInteger(), 3);
    t->Post();
    Procesar();
    EXPECT_EQ(
        Consulta(QStringLiteral("SELECT CodigoOperacion, Descripcion, CodigoProveedor, CodigoGama FROM UDADEXTP")),
        QStringLiteral("GALV|Galvanizado|3|G1"));
    EXPECT_EQ(Mostrados(), QStringList());
}

} // namespace
