// The routings master as the user drives it, through its handlers and the
// program's registration: a new route and its numbered lines, the checks of
// what is typed, deleting all or nothing, a structure that would contain
// itself, duplicating and pasting, the supplier's agreement, the general
// update of a component's version and the precedence entries.
#include "tests/common/MaestrosFixture.h"
#include "tests/production/ProduccionFixture.h"

#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "production/RegistroProduccion.h"
#include "production/TfPRODRUTA.h"
#include "purchasing/TfCCOMEPRA.h"

#include <QAction>
#include <QToolButton>
#include <QTabWidget>

namespace {

using fw::dataset::TDataSetState;

// The searches and the memo viewer as the user answers them.
class TBusquedaRutas : public IServiciosBusqueda {
public:
    QList<QStringList> Respuestas;
    QStringList Tablas;
    QString Memo, TituloMemo;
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

class TfPRODRUTATest : public ProgramasEnAreaTest<ProduccionTest> {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarMaestroRutas();
        RegistrarEspecificacionesProveedor();
        Controles(QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("SI"));
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, UnidadTiempo, OperacionCronometrada, "
                           "DescuentoManual) VALUES (1, 10, 'Horas', 'NO', 'NO')"));
        for (const char* a : {"A", "B", "C", "D"})
            Articulo(QLatin1String(a));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion) VALUES ('P1', 'Torno')"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (7, 'Talleres')"));
        Limpiar();
    }
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        CerrarArea({"TfPRODRUTA", "TfPRODEOPA", "TfCCOMEPRA"});
        ProduccionTest::TearDown();
    }
    TfPRODRUTA* AbrirRutas()
    {
        auto* form = Abrir<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    void Ruta(const char* Articulo, const char* Codigo)
    {
        Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES (?, '', ?, "
                           "'En Vigor')"),
            {QLatin1String(Articulo), QLatin1String(Codigo)});
    }
    void Alternativa(const char* Articulo, const char* Ruta, int Operacion, int Linea)
    {
        Sql(QStringLiteral("INSERT INTO OPERALT (CodigoArticulo, CodigoRuta, NumeroOperacion, Linea, TipoOperacion, "
                           "CodigoProceso) VALUES (?, ?, ?, ?, 'Interna', 'P1')"),
            {QLatin1String(Articulo), QLatin1String(Ruta), Operacion, Linea});
    }
    static void En(TfPRODRUTA* Form, const char* Articulo, const char* Ruta)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->Locate(QStringLiteral("CodigoArticulo;CodigoRuta"),
                                         QVariantList{QLatin1String(Articulo), QLatin1String(Ruta)}));
        for (TZRBTable* t : {Form->Table2, Form->Table3, Form->Table4})
            t->Refresh();
    }
    static int Columna(TZRBDBGrid* Rejilla, const char* Campo)
    {
        for (int i = 0; i < Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The user moves to the field's column of the grid's current row: the
    // column left is checked.
    static void IrAColumna(TZRBDBGrid* Rejilla, const char* Campo)
    {
        const int fila = qMax(0, Rejilla->currentIndex().row());
        Rejilla->setCurrentIndex(Rejilla->model()->index(fila, Columna(Rejilla, Campo)));
        Procesar();
    }
};

// F5 adds a route "En Vigor"; a new operation is the highest plus one, a
// new component the highest sequence plus the interval on the route's first
// operation; after posting a new line entry goes on in a fresh one.
TEST_F(TfPRODRUTATest, NuevaRutaYSusLineasNumeradas)
{
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), QStringLiteral("Maestro de Rutas"));
    QStringList paginas;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        paginas << form->PageControl1->tabText(i);
    EXPECT_EQ(paginas, (QStringList{"Operaciones", "Componentes", "Op.Alternativas", "Observaciones"}));
    form->SetActiveControl(form->pbSalir);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table1->FieldByName("Situacion")->AsString(), QStringLiteral("En Vigor"));
    QTest::keyClicks(form->EditCodigoArticulo, QStringLiteral("A"));
    form->CampoClaveP1Exit(form->EditCodigoArticulo);
    QTest::keyClicks(form->EditCodigoRuta, QStringLiteral("R1"));
    form->CampoClaveExit(form->EditCodigoRuta);
    form->pbConformeClick(form->pbConforme);
    Procesar();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, Situacion FROM RUTA")),
              QStringLiteral("A|R1|En Vigor"));
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());

    OperacionRuta("A", "R1", 10, "Interna", "P1");
    Componente("A", "R1", 20, "B", "", 1, "Pieza", 0);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    form->Table2->Append();
    EXPECT_EQ(form->Table2->FieldByName("NumeroOperacion")->AsInteger(), 11);
    EXPECT_EQ(form->Table2->FieldByName("TipoOperacion")->AsString(), QStringLiteral("Interna"));
    form->Table2->FieldByName("CodigoProceso")->SetAsString(QStringLiteral("P1"));
    EXPECT_TRUE(form->GrabarDatos(form->Table2));
    Procesar();
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table2->FieldByName("NumeroOperacion")->AsInteger(), 12);
    form->pbCancelarClick(form->pbCancelar);

    form->Table3->Append();
    EXPECT_EQ(form->Table3->FieldByName("NumeroSecuencia")->AsInteger(), 30);
    EXPECT_EQ(form->Table3->FieldByName("NumeroOperacion")->AsInteger(), 10);
    form->Table3->FieldByName("CodigoComponente")->SetAsString(QStringLiteral("C"));
    EXPECT_TRUE(form->GrabarDatos(form->Table3));
    Procesar();
    form->pbCancelarClick(form->pbCancelar);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, CodigoProceso FROM OPERCION ORDER BY NumeroOperacion")),
              QStringLiteral("10|P1;11|P1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente, NumeroOperacion, Tipo, Cantidad "
                                   "FROM COMPONEN ORDER BY NumeroSecuencia")),
              QStringLiteral("20|B|0|Pieza|1;30|C|10|Pieza|1"));
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

// A new route takes its first operation, component and alternative from
// the grids' keys, as the user does it: Insert, or the down arrow past the
// last line (none yet). An alternative needs an operation to hang on.
TEST_F(TfPRODRUTATest, LasRejillasVaciasEmpiezanSuPrimeraLinea)
{
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    const struct {
        const char* Ruta;
        int Tecla;
    } casos[] = {{"R2", Qt::Key_Insert}, {"R3", Qt::Key_Down}};
    const auto aceptar = [form] {
        form->pbConformeClick(form->pbConforme);
        Procesar();
        // Entry would go on in a fresh line: not wanted here.
        form->pbCancelarClick(form->pbCancelar);
        Procesar();
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Ruta);
        Limpiar();
        form->PageControl1->setCurrentIndex(0);
        form->SetActiveControl(form->pbSalir);
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        QTest::keyClicks(form->EditCodigoArticulo, QStringLiteral("A"));
        form->CampoClaveP1Exit(form->EditCodigoArticulo);
        QTest::keyClicks(form->EditCodigoRuta, QLatin1String(c.Ruta));
        form->CampoClaveExit(form->EditCodigoRuta);
        // Into the empty operations grid: the route is stored on entering.
        form->RejillaOperaciones->setFocus();
        Procesar();
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
        ASSERT_EQ(form->ActiveControl(), form->RejillaOperaciones);

        // No operation yet: the alternatives grid starts nothing.
        form->PageControl1->setCurrentIndex(2);
        form->RejillaAlternativas->setFocus();
        Procesar();
        Tecla(form, c.Tecla);
        EXPECT_EQ(form->Table4->State(), TDataSetState::dsBrowse);

        form->PageControl1->setCurrentIndex(0);
        form->RejillaOperaciones->setFocus();
        Procesar();
        Tecla(form, c.Tecla);
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        EXPECT_EQ(form->Table2->FieldByName("NumeroOperacion")->AsInteger(), 1);
        EXPECT_EQ(form->Table2->FieldByName("CodigoRuta")->AsString(), QLatin1String(c.Ruta));
        form->Table2->FieldByName("CodigoProceso")->SetAsString(QStringLiteral("P1"));
        aceptar();

        form->PageControl1->setCurrentIndex(1);
        form->RejillaComponentes->setFocus();
        Procesar();
        Tecla(form, c.Tecla);
        ASSERT_EQ(form->Table3->State(), TDataSetState::dsInsert);
        EXPECT_EQ(form->Table3->FieldByName("NumeroSecuencia")->AsInteger(), 10);
        EXPECT_EQ(form->Table3->FieldByName("NumeroOperacion")->AsInteger(), 1);
        form->Table3->FieldByName("CodigoComponente")->SetAsString(QStringLiteral("B"));
        aceptar();

        form->PageControl1->setCurrentIndex(2);
        form->RejillaAlternativas->setFocus();
        Procesar();
        Tecla(form, c.Tecla);
        ASSERT_EQ(form->Table4->State(), TDataSetState::dsInsert);
        EXPECT_EQ(form->Table4->FieldByName("NumeroOperacion")->AsInteger(), 1);
        EXPECT_EQ(form->Table4->FieldByName("Linea")->AsInteger(), 1);
        form->Table4->FieldByName("TiempoEjecucionPrev")->SetAsFloat(0.75);
        aceptar();

        EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, CodigoProceso FROM OPERCION WHERE CodigoRuta = ?"),
                        {QLatin1String(c.Ruta)}),
                  QStringLiteral("1|P1"));
        EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente, NumeroOperacion FROM COMPONEN "
                                       "WHERE CodigoRuta = ?"),
                        {QLatin1String(c.Ruta)}),
                  QStringLiteral("10|B|1"));
        EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, Linea, CodigoProceso, TiempoEjecucionPrev FROM OPERALT "
                                       "WHERE CodigoRuta = ?"),
                        {QLatin1String(c.Ruta)}),
                  QStringLiteral("1|1|P1|0.75"));
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
    }
}

// A route code of eleven characters is refused with the field's own words,
// whether it reaches the route's field or the duplicate's question; nothing
// is stored.
TEST_F(TfPRODRUTATest, CodigoDeRutaDemasiadoLargo)
{
    const QString texto = QStringLiteral("¡El valor del campo CodigoRuta supera los 10 caracteres!");
    Ruta("A", "R1");
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    form->AgregarClick(form->Agregar);
    EXPECT_EQ(form->EditCodigoRuta->maxLength(), 10);
    try {
        form->Table1->FieldByName("CodigoRuta")->SetAsString(QStringLiteral("ABCDEFGHIJK"));
        ADD_FAILURE() << "an eleven-character route code was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), texto);
    }
    form->pbCancelarClick(form->pbCancelar);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    Limpiar();
    Responder({"NO", "ABCDEFGHIJK"});
    form->pbDuplicarClick(form->pbDuplicar);
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:") + texto)) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM RUTA")), "1");
}

// Times typed as hours and minutes, or as minutes, become decimal hours
// when the cell is left; passing through the cell again keeps the value.
TEST_F(TfPRODRUTATest, TiemposEnLaUnidadDelUsuario)
{
    struct TCaso {
        const char* Unidad;
        double Tecleado;
        double Esperado;
    };
    const TCaso casos[] = {{"Sexagesimal", 1.30, 1.5}, {"Minutos", 90, 1.5}, {"Minutos", 100, 1.667}, {"", 1.3, 1.3}};
    Ruta("A", "R1");
    OperacionRuta("A", "R1", 10, "Interna", "P1");
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    TZRBDBGrid* g = form->RejillaOperaciones;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Unidad);
        Sql(QStringLiteral("UPDATE PARAPROD SET UnidadMedidaTiempo = ?"), {QLatin1String(c.Unidad)});
        form->Table2->Edit();
        IrAColumna(g, "TiempoEjecucionPrev");
        form->Table2->FieldByName("TiempoEjecucionPrev")->SetAsFloat(c.Tecleado);
        IrAColumna(g, "FactorConversionCompra");
        EXPECT_NEAR(form->Table2->FieldByName("TiempoEjecucionPrev")->AsFloat(), c.Esperado, 1e-9);
        IrAColumna(g, "TiempoEjecucionPrev");
        IrAColumna(g, "CantidadLote");
        EXPECT_NEAR(form->Table2->FieldByName("TiempoEjecucionPrev")->AsFloat(), c.Esperado, 1e-9);
        form->pbCancelarClick(form->pbCancelar);
    }
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

// Two broken rules in one check give two warnings and one refusal; the row
// is not posted.
TEST_F(TfPRODRUTATest, DosReglasRotasDosAvisos)
{
    Ruta("A", "R1");
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    form->Table2->Append();
    form->Table2->FieldByName("CodigoProceso")->SetAsString(QStringLiteral("P1"));
    form->Table2->FieldByName("CodigoOperario")->SetAsInteger(99);
    form->Table2->FieldByName("Precio")->SetAsFloat(5);
    EXPECT_FALSE(form->GrabarDatos(form->Table2));
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡ No existe el Operario !", "A:¡ Solo llevan precio las operacion externas !"}))
        << Lista(Mostrados());
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    form->pbCancelarClick(form->pbCancelar);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM OPERCION")), "0");
}

// Deleting a route: a refusal of the common checks (a printed route under
// a blocking control) keeps the route and every line; without it, all go.
TEST_F(TfPRODRUTATest, EliminarRutaTodoONada)
{
    Ruta("A", "R1");
    OperacionRuta("A", "R1", 10, "Interna", "P1");
    Alternativa("A", "R1", 10, 1);
    Componente("A", "R1", 10, "B", "", 1, "Pieza", 10);
    ParametroGeneral(QStringLiteral("ControlImpresionGeneral"), QStringLiteral("Por Impreso (Bloqueo)"));
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, ControlImpresion, TablaControlImpresion) "
        "VALUES ('HR', 'Hoja', 'Por Defecto', 'RUTA')");
    Sql("INSERT INTO CTRLIMPR (Id, NombreTabla, ClaveRegistro, CodigoImpreso, Fecha, Hora) "
        "VALUES (1, 'RUTA', 'A||R1', 'HR', ?, ?)",
        {F(2026, 6, 1), QDateTime(QDate(2026, 6, 1), QTime(10, 0))});
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    const auto filas = [&] {
        return Consulta(QStringLiteral("SELECT (SELECT COUNT(*) FROM RUTA) + (SELECT COUNT(*) FROM OPERCION) + "
                                       "(SELECT COUNT(*) FROM OPERALT) + (SELECT COUNT(*) FROM COMPONEN)"));
    };
    Responder({"SI"});
    EXPECT_FALSE(form->EliminarRuta());
    EXPECT_TRUE(Mostrados().contains(
        QStringLiteral("A:¡El documento actual no puede ser eliminado porque ha sido impreso previamente!")))
        << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo.")))
        << Lista(Mostrados());
    EXPECT_EQ(filas(), "4");

    Sql("DELETE FROM CTRLIMPR");
    Limpiar();
    Responder({"SI"});
    EXPECT_TRUE(form->EliminarRuta());
    EXPECT_EQ(filas(), "0");
    EXPECT_EQ(Mostrados(), QStringList({"C:¿Está seguro de querer eliminar el registro y todas sus líneas?"}))
        << Lista(Mostrados());
}

// An operation goes with its alternatives; "NO" keeps it.
TEST_F(TfPRODRUTATest, EliminarOperacionConSusAlternativas)
{
    Ruta("A", "R1");
    OperacionRuta("A", "R1", 10, "Interna", "P1");
    OperacionRuta("A", "R1", 20, "Interna", "P1");
    Alternativa("A", "R1", 10, 1);
    Alternativa("A", "R1", 10, 2);
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    form->Table2->First();
    EXPECT_EQ(form->Table2->FieldByName("TieneOpAlt")->AsString(), QStringLiteral("SI"));
    int tecla = Qt::Key_Delete;
    Responder({"NO"});
    form->DBGridKeyDown(form->RejillaOperaciones, tecla, Qt::ControlModifier);
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM OPERALT")), "2");
    tecla = Qt::Key_Delete;
    Responder({"SI"});
    form->DBGridKeyDown(form->RejillaOperaciones, tecla, Qt::ControlModifier);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion FROM OPERCION")), QStringLiteral("20"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM OPERALT")), "0");
}

// A sub-assembly whose own structure holds the route would make it contain
// itself: refused with the launch's words; the parent itself is refused too.
TEST_F(TfPRODRUTATest, ComponenteQueCierraUnCiclo)
{
    Ruta("A", "R1");
    Ruta("B", "RB");
    Ruta("C", "RC");
    Componente("A", "R1", 10, "B", "RB", 1, "Conjunto", 0);
    Componente("B", "RB", 10, "C", "RC", 1, "Conjunto", 0);
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "C", "RC"));
    form->Table3->Append();
    form->Table3->FieldByName("CodigoComponente")->SetAsString(QStringLiteral("A"));
    form->Table3->FieldByName("CodigoRutaComponente")->SetAsString(QStringLiteral("R1"));
    form->Table3->FieldByName("Tipo")->SetAsString(QStringLiteral("Conjunto"));
    EXPECT_FALSE(form->GrabarDatos(form->Table3));
    EXPECT_EQ(Mostrados(), QStringList({"A:¡La estructura del artículo C (ruta RC) se contiene a sí misma!"}))
        << Lista(Mostrados());
    Limpiar();
    form->Table3->FieldByName("CodigoComponente")->SetAsString(QStringLiteral("C"));
    form->Table3->FieldByName("Tipo")->SetAsString(QStringLiteral("Pieza"));
    EXPECT_FALSE(form->GrabarDatos(form->Table3));
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡No puede introducir como componente el mismo artículo padre!")))
        << Lista(Mostrados());
    // A sub-assembly that does not lead back is taken.
    Limpiar();
    form->Table3->FieldByName("CodigoComponente")->SetAsString(QStringLiteral("D"));
    form->Table3->FieldByName("CodigoRutaComponente")->SetAsString(QString());
    EXPECT_TRUE(form->GrabarDatos(form->Table3)) << Lista(Mostrados());
    form->pbCancelarClick(form->pbCancelar);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente FROM COMPONEN WHERE CodigoArticulo = 'C'")),
              QStringLiteral("D"));
}

// Operations 10, 20, 30 (an alternative on 20) and their components pasted
// into a route with 10 and 20 become 30, 40, 50 with the alternative under
// 40 and the components on their renumbered operations; components pasted
// alone keep their operations.
TEST_F(TfPRODRUTATest, PegarOperacionesYComponentes)
{
    Ruta("A", "R1");
    for (int n : {10, 20, 30})
        OperacionRuta("A", "R1", n, "Interna", "P1");
    Alternativa("A", "R1", 20, 1);
    Componente("A", "R1", 10, "C", "", 2, "Pieza", 20);
    Componente("A", "R1", 20, "D", "", 1, "Pieza", 0);
    Ruta("B", "R2");
    for (int n : {10, 20})
        OperacionRuta("B", "R2", n, "Interna", "P1");
    Componente("B", "R2", 10, "C", "", 1, "Pieza", 10);
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->PegarOperaciones1->isEnabled());
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    form->CopiarOperacionesyComponentes1Click(form->CopiarOperacionesyComponentes1);
    EXPECT_TRUE(form->PegarOperacionesyComponentes1->isEnabled());
    ASSERT_NO_FATAL_FAILURE(En(form, "B", "R2"));
    form->PegarOperacionesyComponentes1Click(form->PegarOperacionesyComponentes1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion FROM OPERCION WHERE CodigoArticulo = 'B' "
                                   "ORDER BY NumeroOperacion")),
              QStringLiteral("10;20;30;40;50"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, Linea FROM OPERALT WHERE CodigoArticulo = 'B'")),
              QStringLiteral("40|1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente, NumeroOperacion, Cantidad FROM COMPONEN "
                                   "WHERE CodigoArticulo = 'B' ORDER BY NumeroSecuencia")),
              QStringLiteral("10|C|10|1;20|C|40|2;30|D|0|1"));
    EXPECT_EQ(form->Table2->RecordCount(), 5);

    form->PegarComponentes1Click(form->PegarComponentes1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, NumeroOperacion FROM COMPONEN WHERE CodigoArticulo = 'B' "
                                   "AND NumeroSecuencia > 30 ORDER BY NumeroSecuencia")),
              QStringLiteral("40|20;50|0"));
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

// Duplicating under standard routes only asks for the article, which must
// exist; the copy carries the operations, components and alternatives, and
// a second copy onto it is refused.
TEST_F(TfPRODRUTATest, DuplicarRuta)
{
    Sql(QStringLiteral("UPDATE PARAPROD SET UtilizarSoloRutaStd = 'SI'"));
    Ruta("A", "");
    OperacionRuta("A", "", 10, "Interna", "P1");
    Alternativa("A", "", 10, 1);
    Componente("A", "", 10, "C", "", 3, "Pieza", 10);
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", ""));
    Responder({"ZZ"});
    form->pbDuplicarClick(form->pbDuplicar);
    EXPECT_EQ(Mostrados().value(1), QStringLiteral("A:¡El artículo no existe!")) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM RUTA")), "1");
    Limpiar();
    Responder({"B"});
    form->pbDuplicarClick(form->pbDuplicar);
    EXPECT_EQ(Filas(QStringLiteral("SELECT R.CodigoRuta, O.NumeroOperacion, L.Linea, C.CodigoComponente, C.Cantidad "
                                   "FROM RUTA R, OPERCION O, OPERALT L, COMPONEN C WHERE R.CodigoArticulo = 'B' "
                                   "AND O.CodigoArticulo = 'B' AND L.CodigoArticulo = 'B' AND C.CodigoArticulo = 'B'")),
              QStringLiteral("|10|1|C|3"));
    EXPECT_EQ(form->Table1->FieldByName("CodigoArticulo")->AsString(), QStringLiteral("B"));
    EXPECT_FALSE(form->EstaDuplicando);
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(En(form, "A", ""));
    Responder({"B"});
    form->pbDuplicarClick(form->pbDuplicar);
    EXPECT_EQ(Mostrados().value(1), QStringLiteral("A:Ya existe la ruta")) << Lista(Mostrados());
}

// An external operation priced 12 with factor 4 gives a new agreement at 12;
// replacing it gives 3.
TEST_F(TfPRODRUTATest, EspecificacionProveedorOperacion)
{
    Ruta("A", "R1");
    Sql(QStringLiteral("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, "
                       "CodigoProceso, Descripcion, Precio, FactorConversionCompra) "
                       "VALUES ('A', 'R1', 10, 'Externa', '7', 'Pintado', 12, 4)"));
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    const auto precio = [&] {
        return Filas(QStringLiteral("SELECT CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, Descripcion, "
                                    "Precio FROM PROVOPE"));
    };
    Responder({"SI"});
    form->GenerarEspecificacionProveedorOperacionClick(form->GenerarEspecificacionProveedorOperacion1);
    Procesar();
    EXPECT_EQ(precio(), QStringLiteral("7|A|R1|10|Pintado|12")) << Lista(Mostrados());
    form->SetActiveControl(form->RejillaOperaciones);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    Responder({"SI", "SI"});
    form->GenerarEspecificacionProveedorOperacionClick(form->GenerarEspecificacionProveedorOperacion1);
    Procesar();
    EXPECT_EQ(precio(), QStringLiteral("7|A|R1|10|Pintado|3")) << Lista(Mostrados());
    // "NO" to replacing writes nothing.
    Responder({"SI", "NO"});
    form->GenerarEspecificacionProveedorOperacionClick(form->GenerarEspecificacionProveedorOperacion1);
    Procesar();
    EXPECT_EQ(precio(), QStringLiteral("7|A|R1|10|Pintado|3"));
}

// A component's version changed on one route, with "SI" to the general
// update, reaches every route that uses the component; the count told is of
// the lines changed.
TEST_F(TfPRODRUTATest, ActualizacionGeneralDeLaVersion)
{
    Ruta("A", "R1");
    Ruta("B", "R1");
    Ruta("D", "R1");
    Componente("A", "R1", 10, "C", "V1", 1, "Pieza", 0);
    Componente("B", "R1", 10, "C", "V1", 1, "Pieza", 0);
    Componente("D", "R1", 10, "C", "V1", 1, "Conjunto", 0);
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    form->Table3->Edit();
    form->Table3->FieldByName("CodigoRutaComponente")->SetAsString(QStringLiteral("V2"));
    Responder({"SI"});
    EXPECT_TRUE(form->GrabarDatos(form->Table3));
    EXPECT_EQ(Mostrados(), (QStringList{"C:Ha cambiado la ruta/versión, desea realizar una actualización general?",
                                        "A:2 Registros Actualizados "}))
        << Lista(Mostrados());
    EXPECT_EQ(Filas(QStringLiteral("SELECT DISTINCT CodigoRutaComponente FROM COMPONEN")), QStringLiteral("V2"));
    // Editing without changing it asks nothing.
    Limpiar();
    form->Table3->Edit();
    form->Table3->FieldByName("Cantidad")->SetAsFloat(2);
    EXPECT_TRUE(form->GrabarDatos(form->Table3));
    EXPECT_EQ(Mostrados(), QStringList());
}

// The precedence entries append their items: "Ant:1", then ",Ant:3".
TEST_F(TfPRODRUTATest, EntradasPERT)
{
    Ruta("A", "R1");
    OperacionRuta("A", "R1", 10, "Interna", "P1");
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    form->SetActiveControl(form->RejillaOperaciones);
    form->PopupMenu1Popup(form->PopupMenu1);
    EXPECT_TRUE(form->PERTAnteriorIniciada1->isEnabled());
    EXPECT_FALSE(form->GenerarEspecificacionProveedorOperacion1->isEnabled());
    form->AsignarOperacionPERTClick(form->PERTAnteriorIniciada1);
    form->AsignarOperacionPERTClick(form->PERTAnteriorFinalizada1);
    form->pbConformeClick(form->pbConforme);
    Procesar();
    EXPECT_EQ(Filas(QStringLiteral("SELECT OperacionPERT FROM OPERCION")), QStringLiteral("Ant:1,Ant:3"));
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

} // namespace

namespace {

// A standard operation's code loads its data into the operation, not into
// an alternative with its operation's code; the process column searches
// the suppliers of an external operation and the centres of an internal
// one; the warning text's viewer starts with its default; an operation
// with alternatives keeps its number; a line being edited holds its page.
TEST_F(TfPRODRUTATest, BusquedasOperacionesEstandarYPaginas)
{
    auto* busqueda = new TBusquedaRutas();
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, Tipo, CodigoProceso, UnidadTiempo, "
                       "TiempoEjecucionPrev) VALUES ('TOR', 'Torneado', 'Interna', 'P1', 'Horas', 0.25)"));
    Ruta("A", "R1");
    OperacionRuta("A", "R1", 10, "Interna", "P1");
    Sql(QStringLiteral("UPDATE OPERCION SET CodigoOperacion = 'TOR'"));
    Alternativa("A", "R1", 10, 1);
    OperacionRuta("A", "R1", 20, "Externa", "7", 3);
    auto* form = AbrirRutas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A", "R1"));
    TZRBDBGrid* g = form->RejillaOperaciones;

    // Operation 10 takes the standard operation's data when its code is left.
    form->Table2->First();
    form->Table2->Edit();
    IrAColumna(g, "CodigoOperacion");
    form->Table2->FieldByName("CodigoOperacion")->SetAsString(QStringLiteral("TOR"));
    IrAColumna(g, "TipoOperacion");
    EXPECT_EQ(form->Table2->FieldByName("Descripcion")->AsString(), QStringLiteral("Torneado"));
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("TiempoEjecucionPrev")->AsFloat(), 0.25);
    // Its number cannot change while it has alternatives.
    form->Table2->FieldByName("NumeroOperacion")->SetAsInteger(15);
    EXPECT_FALSE(form->GrabarDatos(form->Table2));
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:Hay Operaciones Alternativas asociadas. Debe eliminarlas antes "
                                                    "de cambiar el Número de Operación.")))
        << Lista(Mostrados());
    // A line being edited holds the operations' page.
    Limpiar();
    form->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Debe terminar la edición antes de cambiar de carpeta!"}));
    form->pbCancelarClick(form->pbCancelar);

    // The alternative with its operation's code loads nothing.
    form->Table4->Edit();
    TZRBDBGrid* ga = form->RejillaAlternativas;
    IrAColumna(ga, "CodigoOperacion");
    form->Table4->FieldByName("CodigoOperacion")->SetAsString(QStringLiteral("TOR"));
    IrAColumna(ga, "TipoOperacion");
    EXPECT_EQ(form->Table4->FieldByName("Descripcion")->AsString(), QString());
    form->pbCancelarClick(form->pbCancelar);

    // The process column: centres for operation 10, suppliers for 20.
    busqueda->Respuestas = {{QStringLiteral("P1")}, {QStringLiteral("7")}};
    IrAColumna(g, "CodigoProceso");
    form->DBGridDblClick(g);
    form->pbCancelarClick(form->pbCancelar);
    form->Table2->Next();
    form->DBGridDblClick(g);
    EXPECT_EQ(busqueda->Tablas, (QStringList{"PROCESO", "PROVEEDR"}));
    EXPECT_EQ(form->Table2->FieldByName("DescripcionProceso")->AsString(), QStringLiteral("Talleres"));
    form->pbCancelarClick(form->pbCancelar);

    // The warning text's viewer, titled by the operation.
    busqueda->Memo = QStringLiteral("Aviso por Defecto:\r\n\r\nUsar guantes");
    IrAColumna(g, "TextoAviso");
    form->DBGridEditButtonClick(g);
    EXPECT_EQ(busqueda->TituloMemo, QStringLiteral("Operación 20 - Texto de Aviso"));
    form->pbConformeClick(form->pbConforme);
    Procesar();
    EXPECT_EQ(Filas(QStringLiteral("SELECT TextoAviso FROM OPERCION WHERE NumeroOperacion = 20")),
              QStringLiteral("Aviso por Defecto:\r\n\r\nUsar guantes"));
}

} // namespace
