// The non-conformity reports as the user drives them: a new report with its
// defaults, a document bringing its quantity and article, a refused save
// kept on screen, the follow-up of a resolved report, and resolved reports
// kept from users denied the right to revoke them.
#include "tests/fixtures/ConductorVentana.h"
#include "tests/quality/VentanasCalidadFixture.h"

#include "data/TModuloDatosModulo.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/dataset/Abort.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBRadioGroup.h"
#include "quality/TfCALINCON.h"

#include <QRadioButton>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;

class TfCALINCONTest : public VentanasCalidadTest {
protected:
    TfCALINCON* Abrir() { return ProgramasEnAreaTest::Abrir<TfCALINCON>("TfCALINCON", "fCALINCON"); }
    QString Campo(TfCALINCON* F, const char* Nombre) { return F->Table1->FieldByName(Nombre)->AsString(); }
};

TEST_F(TfCALINCONTest, NuevoInformeDocumentoYGrabacion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Informe(7, "ART");
    Sql("INSERT INTO ORDEN (Numero, Cantidad, CodigoCliente) VALUES (700, 100, 0)");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, Cantidad, CodigoComponente) VALUES (700, 10, 100, 'COMP')");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('COMP', 'Componente')");
    TfCALINCON* f = Abrir();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Introducción de Informes de No Conformidad");
    Tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(f->Table1->FieldByName("NumeroInforme")->AsInteger(), 8);
    EXPECT_EQ(Campo(f, "Origen"), "Interno");
    EXPECT_EQ(Campo(f, "TipoNC"), "Normal");
    EXPECT_EQ(Campo(f, "Situacion"), "No Resuelto");
    EXPECT_EQ(Campo(f, "DestinoPiezas"), "No Procede");
    EXPECT_EQ(f->Table1->FieldByName("Fecha")->AsDateTime().date(), TModuloDatosModulo::Hoy().date());

    // A document that names nothing is refused, and the entry stays.
    f->Table1->FieldByName("NumeroDocumento")->SetAsString("OF:700/20");
    Limpiar();
    f->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe la Secuencia de la Orden de Fabricación!"});
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    // The operation's quantity less what is finished, and its component.
    f->Table1->FieldByName("NumeroDocumento")->SetAsString("OF:700/10");
    ASSERT_TRUE(f->ValidarCampo("NumeroDocumento"));
    EXPECT_EQ(f->Table1->FieldByName("Cantidad")->AsFloat(), 60);
    EXPECT_EQ(Campo(f, "CodigoArticulo"), "COMP");
    EXPECT_EQ(Campo(f, "DescripcionArticulo"), "Componente");
    // An analysis group that does not exist is refused before the post.
    f->Table1->FieldByName("GrAnalisisMotivoNC")->SetAsString("NOHAY");
    Limpiar();
    f->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el Grupo de Análisis del Motivo de NC!"});
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    f->Table1->FieldByName("GrAnalisisMotivoNC")->SetAsString("");
    Limpiar();
    f->pbConforme->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Cuenta("NOCONFM", "NumeroInforme = 8 AND Origen = 'Interno' AND Situacion = 'No Resuelto' "
                                "AND DestinoPiezas = 'No Procede' AND CodigoArticulo = 'COMP'"),
              1);

    // A number typed that is already used: the database refuses it and
    // the report stays on screen with the reason.
    Tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    f->Table1->FieldByName("NumeroInforme")->SetAsInteger(7);
    Limpiar();
    f->pbConforme->click();
    const QStringList mostrados = Mostrados();
    ASSERT_EQ(mostrados.size(), 1) << Lista(mostrados);
    EXPECT_TRUE(mostrados.first().startsWith("A:¡No es posible grabar el registro!. Motivo: ")) << Lista(mostrados);
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    f->pbCancelar->click();
}

// The document typed and left by Tab brings its quantity and component at
// once, as the window is shown to do on leaving it.
TEST_F(TfCALINCONTest, ElDocumentoTecleadoTraeSuCantidadYSuArticuloAlDejarlo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using C = fwtest::TConductorVentana;
    Informe(7, "ART");
    Sql("INSERT INTO ORDEN (Numero, Cantidad, CodigoCliente) VALUES (700, 100, 0)");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, Cantidad, CodigoComponente) VALUES (700, 10, 100, 'COMP')");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('COMP', 'Componente')");
    auto* f = C::AbrirComoMenu<TfCALINCON>("TfCALINCON", "fCALINCON");
    ASSERT_TRUE(f);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    Limpiar();
    // The header reads, and Tab takes it, row after row: the report, its
    // date, its document; then its origin and its state.
    ASSERT_NO_FATAL_FAILURE(C::ClicEn(f->EditNumeroInforme));
    ASSERT_NO_FATAL_FAILURE(C::TabA(f->EditFecha));
    ASSERT_NO_FATAL_FAILURE(C::TabA(f->EditNumeroDocumento));
    ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("OF:700/10")));
    ASSERT_NO_FATAL_FAILURE(C::TabA(f->EditOrigen));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    ASSERT_NO_FATAL_FAILURE(C::TabA(f->EditSituacion));
    EXPECT_EQ(Campo(f, "NumeroDocumento"), "OF:700/10");
    EXPECT_EQ(f->Table1->FieldByName("Cantidad")->AsFloat(), 60);
    EXPECT_EQ(Campo(f, "CodigoArticulo"), "COMP");
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(f->pbConforme));
    EXPECT_EQ(Cuenta("NOCONFM", "NumeroInforme = 8 AND NumeroDocumento = 'OF:700/10' AND CodigoArticulo = 'COMP'"), 1)
        << Lista(Mostrados());
}

TEST_F(TfCALINCONTest, ResolverConInutilidadYDerechoRevocar)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Informe(3, "ART");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('ART', 'Articulo')");
    TfCALINCON* f = Abrir();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Table1->Locate("NumeroInforme", 3));
    // The print button presets the printout to the report and its date.
    QStringList presets;
    TModuloDatos::RegistrarClaseFormulario("TfCALILDNC", [&presets]() -> QWidget* {
        presets = TomarValoresInicialesPrograma("TfCALILDNC");
        return nullptr;
    });
    f->pbImprimir->click();
    TModuloDatos::RegistrarClaseFormulario("TfCALILDNC", nullptr);
    EXPECT_EQ(presets, QStringList({"3", "3", "04/03/2026", "04/03/2026"}));
    Limpiar();
    f->pbResolverInutilidad->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Valor("SELECT Situacion FROM NOCONFM WHERE NumeroInforme = 3"), "Resuelto");
    EXPECT_EQ(Valor("SELECT TipoNC FROM NOCONFM WHERE NumeroInforme = 4"), "Inutilidad");
    EXPECT_EQ(Valor("SELECT Situacion FROM NOCONFM WHERE NumeroInforme = 4"), "No Resuelto");
    EXPECT_EQ(Valor("SELECT CodigoArticulo FROM NOCONFM WHERE NumeroInforme = 4"), "ART");
    EXPECT_EQ(Valor("SELECT MotivoNC FROM NOCONFM WHERE NumeroInforme = 4"),
              "Este Informe ha sido creado al resolver el Informe de No Conformidad: 3\r\nCausa");

    // A user denied the process cannot change nor delete a resolved report.
    SqlGeneral("UPDATE USUARIO SET Configuracion = ? WHERE Codigo = 'CALIDAD'",
               {QStringLiteral("ProcesosNoAutorizados=Revocar Informes de No Conformidad Resueltos")});
    f->Table1->Refresh();
    ASSERT_TRUE(f->Table1->Locate("NumeroInforme", 3));
    Limpiar();
    // The refusal is told and the edit is aborted.
    EXPECT_THROW(f->Table1->Edit(), fw::dataset::EAbort);
    EXPECT_EQ(Mostrados(), QStringList{"I:No es posible revocar un Informe de No Conformidad ya Resuelto"});
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsBrowse);
    Limpiar();
    Responder({"SI"});
    f->pbEliminar->click();
    EXPECT_EQ(Mostrados(), (QStringList{"C:¿ Está seguro de querer eliminar el registro ?",
                                        "I:No es posible eliminar el Informe de No Conformidad Nº: 3 por estar "
                                        "resuelto.",
                                        "A:¡ Este registro no puede eliminarse !"}));
    EXPECT_EQ(Cuenta("NOCONFM", "NumeroInforme = 3"), 1);
    // An unresolved report is deleted as any record.
    ASSERT_TRUE(f->Table1->Locate("NumeroInforme", 4));
    Responder({"SI"});
    f->pbEliminar->click();
    EXPECT_EQ(Cuenta("NOCONFM", "NumeroInforme = 4"), 0);
    // With the process allowed again the resolved one may be edited.
    SqlGeneral("UPDATE USUARIO SET Configuracion = '' WHERE Codigo = 'CALIDAD'");
    ASSERT_TRUE(f->Table1->Locate("NumeroInforme", 3));
    f->Table1->Edit();
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsEdit);
    f->pbCancelar->click();
}

} // namespace

namespace {

TEST_F(TfCALINCONTest, DocumentosPorSuTipo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, Cantidad, CantidadDefectuosas) VALUES (9, '31/1', 7, 3)");
    Sql("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor) VALUES (31, 7)");
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) VALUES (31, 1, 'ART', 12)");
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, CodigoCliente) VALUES (50, 4)");
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad) VALUES (50, 2, 'VEN', 5)");
    TfCALINCON* f = Abrir();
    ASSERT_TRUE(f);
    const struct {
        const char* Documento;
        const char* Aviso; // empty: accepted
        int Cuenta;
        double Cantidad;
        const char* Articulo;
    } casos[] = {
        {"II:9", "", 0, 3, ""},
        {"II:8", "¡No existe el Informe de Inspección!", 0, 0, ""},
        {"RE:31/1", "", 7, 12, "ART"},
        // The receipt's supplier is taken even when its line is missing.
        {"RE:31/4", "¡No existe la Linea del Registro de Entrada!", 7, 0, ""},
        {"AL:50/2", "", 4, 5, "VEN"},
        {"AL:50/3", "¡No existe la Linea de Albarán!", 4, 0, ""},
        {"OT:77", "", 0, 0, ""},
    };
    for (const auto& c : casos) {
        Tecla(f, Qt::Key_F5);
        ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert) << c.Documento;
        f->Table1->FieldByName("NumeroDocumento")->SetAsString(QLatin1String(c.Documento));
        Limpiar();
        const bool correcto = f->ValidarCampo("NumeroDocumento");
        EXPECT_EQ(correcto, QString::fromUtf8(c.Aviso).isEmpty()) << c.Documento;
        EXPECT_EQ(Mostrados(), correcto ? QStringList() : QStringList{"A:" + QString::fromUtf8(c.Aviso)})
            << c.Documento;
        EXPECT_EQ(f->Table1->FieldByName("CodigoCuenta")->AsInteger(), c.Cuenta) << c.Documento;
        EXPECT_EQ(double(f->Table1->FieldByName("Cantidad")->AsFloat()), c.Cantidad) << c.Documento;
        EXPECT_EQ(Campo(f, "CodigoArticulo"), QLatin1String(c.Articulo)) << c.Documento;
        f->pbCancelar->click();
    }
}

// The people of the corrective action are chosen by name and the
// destination of the pieces by its button; a stored destination that is
// none of them checks none.
TEST_F(TfCALINCONTest, OperatorsAreChosenByNameAndTheDestinationByItsButton)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (5, 'Ana'), (6, 'Luis')");
    TfCALINCON* f = Abrir();
    ASSERT_TRUE(f);
    Tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(f->EditDestinoPiezas->title(), "Tipo de Destino");
    EXPECT_EQ(f->EditDestinoPiezas->ItemIndex(), 5);
    const int luis = f->EditOpAccCorrectora->findText("Luis");
    const int ana = f->EditOpCompAccCorrectora->findText("Ana");
    ASSERT_GE(luis, 0);
    ASSERT_GE(ana, 0);
    emit f->EditOpAccCorrectora->activated(luis);
    emit f->EditOpCompAccCorrectora->activated(ana);
    f->EditDestinoPiezas->Boton(1)->click();
    EXPECT_EQ(Campo(f, "DestinoPiezas"), "Chatarra");
    Limpiar();
    f->pbConforme->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Cuenta("NOCONFM", "OpAccCorrectora = 6 AND OpCompAccCorrectora = 5 AND DestinoPiezas = 'Chatarra'"), 1);
    Sql("UPDATE NOCONFM SET DestinoPiezas = 'Otro destino'");
    f->Table1->Refresh();
    EXPECT_EQ(f->EditDestinoPiezas->ItemIndex(), -1);
    EXPECT_EQ(f->EditOpAccCorrectora->currentText(), "Luis");
    EXPECT_EQ(f->EditOpCompAccCorrectora->currentText(), "Ana");
}

} // namespace
