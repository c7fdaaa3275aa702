// "Parámetros Globales" on the company's PARAGENE as the launcher opens it:
// the default record of an empty table, the resolution check of the save,
// the numeric templates, the secrets of the settings memos kept encrypted
// and shown masked, the margins, the AI contexts' button and the restart.
#include "common/masters/TfGENEPARA.h"
#include "common/services/ReinicioAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/EditorRegistroINI.h"
#include "data/SecretosCifrados.h"
#include "helpers/Textos.h"
#include "platform/widgets/TDBComboBox.h"
#include "tests/common/MaestrosFixture.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Drives the global parameters form on a company's PARAGENE table. A test opens the form with
// AbrirForm, changes the record through Editar or the form's own controls, and queues with
// Responder the answers to the dialogs before the action that raises them. It then saves or
// cancels and reads the result back from the table with Guardado and Memo, and the dialogs shown
// with Mostrados. The dataset modulo->ParamGenerales is shared by the fixture and the form, so an
// edit made by one is pending for the other. The hooks for restarting and for clearing AI contexts
// are global and are emptied after each test.
class ParametrosGlobalesTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    ParametrosGlobalesTest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        // Names EmpresaTest and not the immediate base; the area is shown further down by
        // MostrarArea, once the INI file and the dataset are ready.
        EmpresaTest::SetUp();
        // A skip inside the base's SetUp only returns from that function, so this one has to check
        // for it and stop by itself.
        if (IsSkipped())
            return;
        // The environment belongs to the whole process, so the key is set before any secret is
        // encrypted and TearDown takes it out again.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas");
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        // The path is asked for only after the working directory has been set. The file gets just
        // its section header and is closed, hence flushed, before a form is opened.
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\n");
        ini.close();
        // The parameters as the central data module opens them on a company.
        modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
        modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        // A fatal failure in a helper returns from the helper alone; the macro makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
        RegistrarConfiguracionComun();
        // The restart test expects this same user in its first argument, U=JEFE.
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    }
    // Runs even when SetUp skipped or failed halfway, so its steps must also work on a fixture
    // that is only partly prepared. The windows are closed before the base takes the company down.
    void TearDown() override
    {
        // The function registered by a test captures a local of that test by reference, so it must
        // not outlive it. The same holds for the two callbacks of the restart, emptied together on
        // the next line.
        TfGENEPARA::RegistrarLimpiezaContextoIA(nullptr);
        ReinicioAplicacion() = {};
        CerrarArea({"TfGENECUSR", "TfGENEPARA", "TfGENEACER"});
        Procesar();
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        EmpresaTest::TearDown();
    }
    TfGENEPARA* AbrirForm() { return Abrir<TfGENEPARA>("TfGENEPARA", "fGENEPARA"); }
    // Writes to the dataset, not to a control, and leaves the change pending until the form saves
    // or cancels. Edit is called only from browsing, so several calls in a row add to one pending
    // edit. A null QVariant clears the field, which is a different case from writing 0.
    void Editar(const char* Campo, const QVariant& Valor)
    {
        TZRBTable* t = modulo->ParamGenerales;
        if (t->State() == fw::dataset::TDataSetState::dsBrowse)
            t->Edit();
        if (Valor.isNull())
            t->FieldByName(QLatin1String(Campo))->Clear();
        else
            t->FieldByName(QLatin1String(Campo))->SetValue(Valor);
    }
    // The column name is pasted into the statement, so pass only literals. There is no WHERE: the
    // result is one value because the table holds a single record.
    QString Guardado(const char* Campo)
    {
        return Consulta(QStringLiteral("SELECT ") + QLatin1String(Campo) + QStringLiteral(" FROM PARAGENE"));
    }
    // Reads the raw value of the first row instead of going through Consulta, which shows a memo's
    // line breaks as blanks; the tests compare texts with their \r\n. With no rows, value(0) gives
    // defaults and the result is an empty string.
    QString Memo(const char* Campo)
    {
        return modulo
            ->FilasSentencia(QStringLiteral("SELECT ") + QLatin1String(Campo)
                                 + QStringLiteral(" FROM PARAGENE ORDER BY IdRegistro"),
                             {})
            .value(0)
            .value(0)
            .toString();
    }

    // The framework builds a new fixture for each test, so each one has its own folder, deleted
    // together with the fixture.
    QTemporaryDir carpeta;
};

TEST_F(ParametrosGlobalesTest, AnEmptyTableGetsOneRecordWithTheDefaults)
{
    // Opening is all it takes: nothing is saved here, yet the record is already in the table when
    // it is counted.
    TfGENEPARA* f = AbrirForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parámetros Globales"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARAGENE")), QStringLiteral("1"));
    // The values are compared as text, so numeric fields are written as strings too, such as "1"
    // for TipoIVAPortesVenta.
    const struct {
        const char* Campo;
        const char* Valor;
    } casos[] = {
        {"IdRegistro", "1"},
        {"TipoCombinacionTramas", "Standard"},
        {"CaracterSeparadorASCII", "@"},
        {"SolicitarDialogoImpresora", "SI"},
        {"FmtVisualizacionPrevia", "Normal"},
        {"DtosCascadaCompra", "SI"},
        {"IncluirPortesEnDtosVenta", "NO"},
        {"TipoIVAPortesVenta", "1"},
        {"NumeroDtosLineaCompra", "1"},
        {"TipoPortesVenta", "Debidos"},
        {"ControlImpresionGeneral", "Ninguno"},
        {"TipoLetraListados", "Por Defecto"},
        {"PlantillaNumericaStd", "#,###.##"},
        {"IntrastatActivado", "NO"},
        {"ModoMargenBeneficio", "Simple"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Guardado(c.Campo), QString::fromUtf8(c.Valor)) << c.Campo;
    EXPECT_EQ(LineasTexto(Memo("Idiomas")).size(), 9);
    EXPECT_TRUE(Memo("PerfilesCategoriasGA").startsWith(QLatin1String("Articulo=Familia\r\n")));
    EXPECT_EQ(Memo("PlantillaNumericaExt"), TfGENEPARA::PlantillasNumericasPorDefecto());
    EXPECT_TRUE(Memo("TextoEMailEnvioDocs")
                    .startsWith(QLatin1String(
                        "Adjunto le remitimos Nuestro Documento de $TipoDocumento$ N.$NumeroDocumento$\r\n\r\n")));
    // Opened again, the record is not added twice.
    f->Cerrar();
    Procesar();
    ASSERT_TRUE(AbrirForm());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARAGENE")), QStringLiteral("1"));
}

TEST_F(ParametrosGlobalesTest, PdfResolutionBelow72IsRefusedAndNothingSaved)
{
    // The limit applies only to a resolution that is given: 1 and 71 are refused and 72 is the
    // first accepted, while 0 and null pass as no resolution set.
    const struct {
        QVariant Resolucion;
        bool Aceptada;
    } casos[] = {{71, false}, {1, false}, {0, true}, {72, true}, {QVariant(), true}, {300, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Resolucion.toString().toStdString());
        TfGENEPARA* f = AbrirForm();
        ASSERT_TRUE(f);
        // Every case goes through 150 first, so the value under test is a real change of the field
        // whatever the previous case left stored.
        Editar("ResolucionImpresosPDF", 150);
        // The name carries the case's value, "Talleres 71" for example, and so tells whether this
        // very save reached the table.
        Editar("RazonSocial", QStringLiteral("Talleres ") + c.Resolucion.toString());
        Editar("ResolucionImpresosPDF", c.Resolucion);
        Limpiar();
        // Answers the question about restarting, which only an accepted save asks.
        Responder({QStringLiteral("NO")});
        f->pbGrabar->click();
        Procesar();
        if (c.Aceptada) {
            EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("C:Para hacer efectivos los cambios realizados puede ser "
                                                              "necesario reiniciar la aplicación. ¿Desea hacerlo "
                                                              "ahora?")});
            EXPECT_EQ(Guardado("RazonSocial"), QStringLiteral("Talleres ") + c.Resolucion.toString());
            // An accepted save closes the form; a refused one leaves it open with the edit
            // pending.
            EXPECT_TRUE(area->subWindowList().isEmpty());
        } else {
            EXPECT_EQ(Mostrados(),
                      QStringList{QStringLiteral("A:¡La Resolución de Impresos en PDF no puede ser menor que 72!")});
            EXPECT_NE(Guardado("RazonSocial"), QStringLiteral("Talleres ") + c.Resolucion.toString());
            EXPECT_EQ(area->subWindowList().size(), 1);
            // Drops the refused edit and closes the form, so that the next case opens it on the
            // stored record.
            f->pbCancelarClick();
            Procesar();
        }
    }
}

TEST_F(ParametrosGlobalesTest, ATemplateIsConfiguredFromThePopupMenuWithoutBlanks)
{
    TfGENEPARA* f = AbrirForm();
    ASSERT_TRUE(f);
    Limpiar();
    // The answers are taken in the order of the prompts: first the format, then the field names.
    Responder({QStringLiteral("#,###.##"), QStringLiteral("Importe, Coste")});
    // findChild looks for the exact object name and gives null when none matches, hence the check
    // before the item is used.
    QAction* item = f->PopupMenuPlantillas->findChild<QAction*>(QStringLiteral("ConfigurarPlantillaNumrica31"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Configurar Plantilla Numérica 3 (Importes)"));
    item->trigger();
    EXPECT_EQ(Mostrados(), (QStringList{QStringLiteral("P:Introduzca el formato de la plantilla número 3"),
                                        QStringLiteral("P:Introduzca los nombres de los campos para la plantilla "
                                                       "número 3 separados por comas")}));
    Responder({QStringLiteral("NO")});
    f->pbGrabarClick();
    const QStringList lineas = LineasTexto(Memo("PlantillaNumericaExt"));
    // A blank separates the format from the names in the stored line, so the one typed after the
    // comma in "Importe, Coste" has to go. The other templates keep their lines, and the memo
    // still has five.
    EXPECT_TRUE(lineas.contains(QStringLiteral("PlantillaNumerica3=#,###.## Importe,Coste")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("PlantillaNumerica2=#,###.## Precio,Tarifa")));
    EXPECT_EQ(lineas.size(), 5);

    // The defaults come back from the menu's last item.
    f = AbrirForm();
    // The form is opened anew because the save closed the previous one.
    ASSERT_TRUE(f);
    f->PopupMenuPlantillas->findChild<QAction*>(QStringLiteral("AsignarlasPlantillasporDefecto1"))->trigger();
    Responder({QStringLiteral("NO")});
    f->pbGrabarClick();
    EXPECT_EQ(Memo("PlantillaNumericaExt"), TfGENEPARA::PlantillasNumericasPorDefecto());
}

TEST_F(ParametrosGlobalesTest, SecretsAreShownMaskedAndStoredEncrypted)
{
    TfGENEPARA* f = AbrirForm();
    ASSERT_TRUE(f);
    QStringList vistos;
    // Stands in for the user in the settings editor: it notes each row as it is shown, changes
    // values in place and accepts by returning true.
    PuertaPantallasPrueba().OnPresentarRegistroINI = [&](TDialogoRegistroINI& D) {
        for (TFilaRegistroINI& fila : D.Filas) {
            vistos << fila.Nombre + u'=' + fila.Valor;
            // A secret is typed only where the row comes empty. On the second opening the row
            // holds the mask and is left alone, which is the case checked at the end.
            if (fila.Nombre == QLatin1String("ClaveAccesoSMTP") && fila.Valor.isEmpty())
                fila.Valor = QStringLiteral("s3creta");
            if (fila.Nombre == QLatin1String("ServidorSMTP"))
                fila.Valor = QStringLiteral("smtp.ejemplo.es");
            if (fila.Nombre == QLatin1String("ChatGPTAPIKey") && fila.Valor.isEmpty())
                fila.Valor = QStringLiteral("sk-prueba");
        }
        return true;
    };
    f->BuscarDatosDBEdit(f->EditCfgCorreoElectronico);
    f->BuscarDatosDBEdit(f->EditCfgIAG);
    Responder({QStringLiteral("NO")});
    f->pbGrabarClick();
    Procesar();

    const QString correo = Memo("CfgCorreoElectronico");
    const QString iag = Memo("CfgIAG");
    EXPECT_FALSE(correo.contains(QLatin1String("s3creta")));
    EXPECT_FALSE(iag.contains(QLatin1String("sk-prueba")));
    // Only the value is encrypted: the name stays readable and the prefix marks the value as
    // encrypted, while an ordinary setting such as ServidorSMTP is stored as typed.
    EXPECT_TRUE(correo.contains(QLatin1String("ClaveAccesoSMTP=cifrado:v1:")));
    EXPECT_TRUE(correo.contains(QLatin1String("ServidorSMTP=smtp.ejemplo.es\r\n")));
    QString clave;
    ValorParametro(QStringLiteral("ClaveAccesoSMTP"), correo, clave);
    EXPECT_EQ(DescifrarSecreto(clave), QStringLiteral("s3creta"));
    ValorParametro(QStringLiteral("ChatGPTAPIKey"), iag, clave);
    EXPECT_EQ(DescifrarSecreto(clave), QStringLiteral("sk-prueba"));

    // Opened again: the memos and the editor show the secrets masked, and a
    // value left masked keeps the stored one.
    f = AbrirForm();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->EditCfgCorreoElectronico->toPlainText().contains(QLatin1String("ClaveAccesoSMTP=********")));
    EXPECT_TRUE(f->EditCfgIAG->toPlainText().contains(QLatin1String("ChatGPTAPIKey=********")));
    EXPECT_FALSE(f->EditCfgIAG->toPlainText().contains(QLatin1String("cifrado:")));
    // Emptied so that the checks below see only the rows of the second opening.
    vistos.clear();
    f->BuscarDatosDBEdit(f->EditCfgCorreoElectronico);
    EXPECT_TRUE(vistos.contains(QStringLiteral("ClaveAccesoSMTP=********")));
    // A row without a value is shown empty, not masked, so the user can tell that nothing is
    // stored there.
    EXPECT_TRUE(vistos.contains(QStringLiteral("ClaveAccesoSMTP(Masivo)=")));
    Responder({QStringLiteral("NO")});
    f->pbGrabarClick();
    // The whole memo must match the first save, encrypted text included; had the eight asterisks
    // been saved as the password, it would differ.
    EXPECT_EQ(Memo("CfgCorreoElectronico"), correo);
}

TEST_F(ParametrosGlobalesTest, MarginEditsFollowTheMarginMode)
{
    TfGENEPARA* f = AbrirForm();
    ASSERT_TRUE(f);
    // Only "Simple" leaves the three margins editable; an empty mode disables them just as "Tabla"
    // does.
    const struct {
        const char* Modo;
        bool Habilitados;
    } casos[] = {{"Simple", true}, {"Tabla", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Modo);
        f->EditModoMargenBeneficio->setCurrentText(QString::fromUtf8(c.Modo));
        for (const char* e :
             {"EditMargenBeneficioManoObra", "EditMargenBeneficioMaterial", "EditMargenBeneficioExternos"})
            EXPECT_EQ(f->findChild<QWidget*>(QLatin1String(e))->isEnabled(), c.Habilitados) << e;
    }
    f->pbCancelarClick();
}

TEST_F(ParametrosGlobalesTest, ClearingTheAIContextsWaitsForTheAssistant)
{
    TfGENEPARA* f = AbrirForm();
    ASSERT_TRUE(f);
    // isHidden tells whether the button itself was hidden, whatever the state of its parents,
    // which isVisible would mix in.
    EXPECT_TRUE(f->pbLimpiar_Contexto->isHidden());
    f->Cerrar();
    Procesar();

    QStringList llamadas;
    TfGENEPARA::RegistrarLimpiezaContextoIA([&](const QString& Clave, const QString& Modelo) {
        llamadas << Clave + u'|' + Modelo;
        return true;
    });
    f = AbrirForm();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->pbLimpiar_Contexto->isHidden());
    // The memo is left unsaved and the key encrypted. The function must still receive the plain
    // key and the model, "sk-1|gpt-6-sol", so the button works on the pending record and decrypts
    // before calling.
    Editar("CfgIAG", QStringLiteral("ChatGPTAPIKey=") + CifrarSecreto(QStringLiteral("sk-1"))
                         + QStringLiteral("\r\nLangModel=gpt-6-sol\r\n"));
    Limpiar();
    Responder({QStringLiteral("NO")});
    f->pbLimpiar_Contexto->click();
    EXPECT_TRUE(llamadas.isEmpty());
    Responder({QStringLiteral("SI")});
    f->pbLimpiar_Contexto->click();
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("sk-1|gpt-6-sol")});
    EXPECT_EQ(Mostrados().first(), QStringLiteral("C:Esta acción limpiará todo el contexto de conversaciones de la "
                                                  "IA. ¿Desea continuar?"));
    f->pbCancelarClick();
}

TEST_F(ParametrosGlobalesTest, SavingAndRestartingStartsTheSameProgramWithoutPassword)
{
    QStringList argumentos;
    bool terminado = false;
    // Takes the place of the real launch: it keeps the arguments and reports success. With
    // Terminar replaced too, neither a second program starts nor does the test process end.
    ReinicioAplicacion().Lanzar = [&](const QString&, const QStringList& A, const QString&) {
        argumentos = A;
        return true;
    };
    ReinicioAplicacion().Terminar = [&] { terminado = true; };
    TfGENEPARA* f = AbrirForm();
    ASSERT_TRUE(f);
    Responder({QStringLiteral("SI")});
    f->pbGrabarClick();
    EXPECT_TRUE(terminado);
    // Fatal, since the lines below index the list. Exactly three arguments also means that there
    // is none for a password.
    ASSERT_EQ(argumentos.size(), 3);
    EXPECT_EQ(argumentos[0], QStringLiteral("U=JEFE"));
    EXPECT_TRUE(argumentos[1].startsWith(QLatin1String("I=")));
    EXPECT_TRUE(argumentos[2].startsWith(QLatin1String("T=")));
}

} // namespace
