// The print template master: opened by Ctrl+P on a template field, new
// templates, its checks, field sizes, the simulated preview and the
// template text written to and read from a file.
#include "printing/TfVAZEROVE.h"
#include "tests/common/MaestrosFixture.h"
#include "platform/widgets/TDBComboBox.h"
#include "tools/TfGENEIMPR.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Fixture for the template master. The tests write to the form's dataset and call its button
// handlers directly, then read IMPRESO with a query, so what they check is the stored row and not
// what the controls show.
class MaestroImpresosTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the area
        // would still be built for a test already skipped.
        if (IsSkipped())
            return;
        // A fatal assertion inside a helper leaves only that helper. The wrapper stops SetUp as
        // well, so the later steps do not run on a half-built area.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 750));
        RegistrarMaestroImpresos();
        ASSERT_NO_FATAL_FAILURE(Usuario("ANA"));
        OpcionesImpreso() = TOpcionesImpreso();
        ASSERT_TRUE(carpeta.isValid());
    }
    void TearDown() override
    {
        // The F9 test installs a function that holds references to its own local variables.
        // Clearing it here keeps a later preview from calling it after those variables are gone.
        TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
        OpcionesImpreso() = TOpcionesImpreso();
        CerrarArea({"TfGENEIMPR"});
        EmpresaTest::TearDown();
    }
    TfGENEIMPR* Maestro() { return Abrir<TfGENEIMPR>("TfGENEIMPR", "fGENEIMPR"); }
    // Sets the dataset field, not the edit control. An exception from the field passes through to
    // the caller, which the test of field sizes relies on.
    static void Poner(TfGENEIMPR* F, const char* Campo, const QString& Valor)
    {
        F->Table1->FieldByName(QLatin1String(Campo))->SetAsString(Valor);
    }
    static QString Valor(TfGENEIMPR* F, const char* Campo)
    {
        return F->Table1->FieldByName(QLatin1String(Campo))->AsString();
    }
    // A new template with the code given, saved with the accept button.
    void NuevaPlantilla(TfGENEIMPR* F, const QString& Codigo, const QString& Instrucciones = QString())
    {
        // The insert has to come first, since both Poner calls write to whatever record is
        // current. Callers follow with pbCancelarClick before they go on to another template.
        F->AgregarClick();
        Poner(F, "Codigo", Codigo);
        Poner(F, "Instrucciones", Instrucciones);
        F->pbConformeClick();
    }
    QTemporaryDir carpeta;
};

TEST_F(MaestroImpresosTest, CtrlPOnATemplateFieldOpensTheMaster)
{
    fw::ui::TForm llamador;
    llamador.setObjectName("fPRUEBA");
    auto* campo = new QLineEdit(&llamador);
    // The object name is all that marks this plain line edit as a template field; it is bound to
    // no data.
    campo->setObjectName("EditFormatoImpreso");
    llamador.show();
    // A widget holds the focus only inside the active window, so the caller is shown and activated
    // before setFocus, and pending events run before the key is sent.
    QApplication::setActiveWindow(&llamador);
    campo->setFocus();
    QCoreApplication::processEvents();
    int k = Qt::Key_P;
    inic->FormKeyDownStandard(&llamador, k, Qt::ControlModifier);
    QCoreApplication::processEvents();
    TfGENEIMPR* abierto = nullptr;
    for (QMdiSubWindow* s : area->subWindowList())
        if (auto* f = qobject_cast<TfGENEIMPR*>(s->widget()))
            abierto = f;
    ASSERT_NE(abierto, nullptr) << Lista(Mostrados());
    EXPECT_EQ(abierto->windowTitle(), "Configuración de Impresos");
    EXPECT_EQ(abierto->PageControl1->tabText(abierto->PageControl1->currentIndex()), "Instrucciones");
}

TEST_F(MaestroImpresosTest, NewTemplatesTheirDefaultsAndChecks)
{
    TfGENEIMPR* f = Maestro();
    ASSERT_NE(f, nullptr);
    f->AgregarClick();
    EXPECT_EQ(Valor(f, "TipoDocumento"), "Otro");
    EXPECT_EQ(Valor(f, "Modo"), "Grafico");
    EXPECT_EQ(Valor(f, "Formato"), "A4");
    EXPECT_EQ(Valor(f, "ImpresoraPorDefecto"), "Predeterminada");
    EXPECT_EQ(Valor(f, "ControlImpresion"), "");
    // findText gives -1 for a text not in the list, so the default type is not offered yet. After
    // the save below the same search must find it.
    EXPECT_EQ(f->EditTipoDocumento->findText("Otro"), -1);
    Poner(f, "Codigo", "NUEVO");
    // Only the mode is changed here. Formato was A4 after the insert, yet the stored row must read
    // Sin Formato, so the form has to adjust it for ASCII.
    Poner(f, "Modo", "ASCII");
    f->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT TipoDocumento, Modo, Formato FROM IMPRESO WHERE Codigo = 'NUEVO'"),
              "Otro|ASCII|Sin Formato");
    EXPECT_GE(f->EditTipoDocumento->findText("Otro"), 0);
    f->pbCancelarClick();

    struct Caso {
        QString General, Control, Tabla;
        bool Grabado;
        QString Aviso;
    };
    // The general parameter decides whether the template's own control fields are checked. Under
    // Ninguno both may be empty. Under Bloqueo the second case is refused for its missing mode,
    // while in the third Ninguno is enough as a mode and the missing table stops the save.
    const Caso casos[] = {
        {"Ninguno", "", "", true, ""},
        {"Bloqueo", "", "", false, "¡Debe indicar una modalidad para el Control de Impresión!"},
        {"Bloqueo", "Ninguno", "", false, "¡Debe indicar una tabla para el Control de Impresión!"},
        {"Bloqueo", "Advertencia", "SERIE", true, ""},
    };
    // Gives the cases the codes C1 to C4, so each count of 1 or 0 depends on its own case alone.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.General.toStdString() + "/" + c.Control.toStdString());
        ParametroGeneral("ControlImpresionGeneral", c.General);
        Limpiar();
        const QString codigo = QString("C%1").arg(++n);
        f->AgregarClick();
        Poner(f, "Codigo", codigo);
        Poner(f, "ControlImpresion", c.Control);
        Poner(f, "TablaControlImpresion", c.Tabla);
        f->pbConformeClick();
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM IMPRESO WHERE Codigo = ?", {codigo}), c.Grabado ? "1" : "0");
        if (!c.Aviso.isEmpty()) {
            EXPECT_TRUE(Mostrados().contains("A:" + c.Aviso)) << Lista(Mostrados());
            // The template stays on screen to be put right.
            EXPECT_EQ(Valor(f, "Codigo"), codigo);
        }
        // A refused template is still on screen at this point, so it is dropped before the next
        // case inserts.
        f->pbCancelarClick();
    }
    // An empty code is refused.
    ParametroGeneral("ControlImpresionGeneral", "Ninguno");
    Limpiar();
    // The first case showed that Ninguno lets a template through without mode or table, which
    // leaves the empty code as the reason for this refusal.
    f->AgregarClick();
    f->pbConformeClick();
    EXPECT_TRUE(Mostrados().contains("A:¡No es posible crear registros con el código en blanco!"))
        << Lista(Mostrados());
    f->pbCancelarClick();
}

TEST_F(MaestroImpresosTest, FieldSizesHoldOnEveryEngine)
{
    TfGENEIMPR* f = Maestro();
    ASSERT_NE(f, nullptr);
    f->AgregarClick();
    Poner(f, "Codigo", "LARGO");
    // The field refuses what does not fit, saying so; the entry stays.
    try {
        Poner(f, "Descripcion", QString(41, 'd'));
        ADD_FAILURE() << "41 characters taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "¡El valor del campo Descripcion supera los 40 caracteres!");
    }
    // The refused write must not end the insert or lose the code already entered, or the record
    // could not be corrected and saved as it is below.
    EXPECT_EQ(f->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    EXPECT_EQ(Valor(f, "Codigo"), "LARGO");
    Poner(f, "Descripcion", QString(40, 'd'));
    f->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM IMPRESO WHERE Codigo = 'LARGO'"), "1");
    // The table itself holds the sizes on both engines.
    struct Caso {
        QString Campo;
        int Largo;
    };
    // These updates go round the form's fields, so a refusal comes from the database. Descripcion
    // is tried with 41 characters, one more than the 40 the form has just accepted.
    for (const Caso& c : {Caso{"Descripcion", 41}, Caso{"Modo", 11}, Caso{"Formato", 31},
                          Caso{"ImpresoraPorDefecto", 101}, Caso{"TablaControlImpresion", 41}}) {
        const QString r = modulo->EjecutarSentenciaSQLParametros(
            "UPDATE IMPRESO SET " + c.Campo + " = ? WHERE Codigo = 'LARGO'", "Database", "Silencio",
            {QString(c.Largo, 'x')});
        EXPECT_FALSE(r.isEmpty()) << c.Campo.toStdString();
    }
    // A column that cut the text short instead of refusing it would now hold 40 times x, which
    // this comparison tells apart from the 40 times d saved before.
    EXPECT_EQ(Consulta("SELECT Descripcion FROM IMPRESO WHERE Codigo = 'LARGO'"), QString(40, 'd'));
}

TEST_F(MaestroImpresosTest, F9SavesAndPreviewsOneSimulatedDocumentWithoutRecording)
{
    ParametroGeneral("ControlImpresionGeneral", "Bloqueo");
    TfGENEIMPR* f = Maestro();
    ASSERT_NE(f, nullptr);
    f->AgregarClick();
    Poner(f, "Codigo", "SIM");
    Poner(f, "Descripcion", "Simulado");
    // Control is on both in general and in the template, so the zero counts in CTRLIMPR cannot be
    // put down to control being switched off.
    Poner(f, "ControlImpresion", "Bloqueo");
    Poner(f, "TablaControlImpresion", "SERIE");
    Poner(f, "Instrucciones", "[CABECERA]\r\nText=10;10;0;SIMULADO\r\n");
    QString titulo;
    int paginas = 0;
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& v) {
        titulo = v.windowTitle();
        paginas = v.ContadorPaginas;
    };
    // While inserting: the template just saved is previewed.
    Tecla(f, Qt::Key_F9);
    // No accept button was pressed, so F9 itself must have stored the pending insert for this row
    // to exist.
    EXPECT_EQ(Consulta("SELECT Descripcion FROM IMPRESO WHERE Codigo = 'SIM'"), "Simulado");
    EXPECT_EQ(titulo, "Previsualización de Simulado") << Lista(Mostrados());
    EXPECT_EQ(paginas, 1);
    f->pbCancelarClick();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CTRLIMPR"), "0");
    // From a template shown: previewed again, still nothing recorded.
    titulo.clear();
    ASSERT_TRUE(f->Table1->FindKey({"SIM"}));
    Tecla(f, Qt::Key_F9);
    // The title was emptied before the second F9, so a match proves that the preview came up
    // again.
    EXPECT_EQ(titulo, "Previsualización de Simulado");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CTRLIMPR"), "0");
}

TEST_F(MaestroImpresosTest, TheTemplateTextGoesToAFileAndBack)
{
    TfGENEIMPR* f = Maestro();
    ASSERT_NE(f, nullptr);
    // Holds CR LF line ends and letters outside ASCII, which a trip through a text file could
    // easily change.
    const QString texto = "[CABECERA]\r\nText=10;10;0;Señal ñ\r\n";
    NuevaPlantilla(f, "ORIGEN", texto);
    f->pbCancelarClick();
    NuevaPlantilla(f, "DESTINO", "");
    f->pbCancelarClick();
    const QString archivo = carpeta.filePath("plantilla.txt");
    QString titulo;
    // Both dialogs answer with the same path and true for accepted. They share one title variable,
    // so it has to be checked right after each button.
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString& T, const QString&, QString& A,
                                                         int&) {
        titulo = T;
        A = archivo;
        return true;
    };
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString& T, const QString&, QString& A) {
        titulo = T;
        A = archivo;
        return true;
    };
    ASSERT_TRUE(f->Table1->FindKey({"ORIGEN"}));
    f->pbExportarClick();
    EXPECT_EQ(titulo, "Exportar a un Archivo de Texto");
    ASSERT_TRUE(f->Table1->FindKey({"DESTINO"}));
    f->Table1->Edit();
    f->pbImportarClick();
    EXPECT_EQ(titulo, "Importar desde un Archivo de Texto");
    f->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT Instrucciones FROM IMPRESO WHERE Codigo = 'DESTINO'"),
              Consulta("SELECT Instrucciones FROM IMPRESO WHERE Codigo = 'ORIGEN'"));
    // Two texts damaged alike, or both empty, would pass the comparison above, so the accented
    // letters are also looked for on their own.
    EXPECT_TRUE(Consulta("SELECT Instrucciones FROM IMPRESO WHERE Codigo = 'DESTINO'").contains("Señal ñ"));
}
