// The consoles of users' SQL: a stored statement opened from the
// "A&dicional" menu with its prompts, run as a query into the grid or as a
// process by a user with full right only; the SQL console's reading mode,
// which cannot write, its variables asked once and bound by type, its chart,
// ordering, database change, assistant and user restriction.
#include "tests/common/EmpresaFixture.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/TestDb.h"
#include "tools/ConsultasUsuario.h"
#include "tools/RegistroInformesUsuario.h"
#include "tools/TfGENECSQL.h"
#include "tools/TfGENEUSQL.h"
#include "tools/TfGENEVMEM.h"
#include "platform/widgets/TDBMemo.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

using fw::ui::TMessageService;

namespace {

QStringList MostradosConsola()
{
    QStringList r;
    for (const auto& m : TMessageService::Instance().Shown)
        r << m.Tipo + u':' + m.Texto;
    return r;
}

// The messages shown with a failed statement's reason cut off (it is the
// engine's own text); the reasons go to Motivos.
QStringList MostradosSinMotivo(QStringList* Motivos = nullptr)
{
    QStringList r;
    for (QString m : MostradosConsola()) {
        const qsizetype corte = m.indexOf(QStringLiteral("\n\n"));
        if (corte >= 0) {
            if (Motivos)
                *Motivos << m.mid(corte + 2);
            m.truncate(corte);
        }
        r << m;
    }
    return r;
}

class ConsolasSQL : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarInformesUsuario();
        TMessageService::Instance().GradoSilencioProceso.clear();
        TMessageService::Instance().PresetAnswers({});
        TMessageService::Instance().ClearShown();
        area.show();
        puerta = &PuertaPantallasPrueba();
        puerta->OnAreaMDI = [this] { return &area; };
        inic->CreacionTablaOK("USUARIO", "DatabaseGeneral", QString(), 0); // made when missing
        General("DELETE FROM USUARIO");
        General("INSERT INTO USUARIO (Codigo, Nombre, Empresas) VALUES (?, ?, ?)",
                {"PLENO", "Pleno", QString::number(empresa)});
        General("INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura) VALUES (?, ?, ?)",
                {"LECTOR", "Lector", "Marcar equipos"});
        TModuloDatos::SetCodigoUsuarioActual("PLENO");
        Sql("DELETE FROM FILTRO");
        Sql("DELETE FROM EQUIPO");
        Sql("DELETE FROM PMPARTEO");
        for (const char* codigo : {"EQ1", "EQ2"})
            Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion) VALUES (?, ?)", {codigo, "Equipo"});
        for (int i = 1; i <= 25; ++i)
            Sql("INSERT INTO PMPARTEO (NumeroParte, Fecha, CodigoEquipo, Importe) VALUES (?, ?, ?, ?)",
                {i, QDateTime(QDate(2024, 1, i), QTime(0, 0)), i % 2 ? "EQ1" : "EQ2", i == 3 ? 5.5 : double(i)});
    }
    void TearDown() override
    {
        area.closeAllSubWindows();
        TModuloDatos::SetCodigoUsuarioActual(QString());
        InstalarPuertaPantallas(nullptr);
        EmpresaTest::TearDown();
    }
    void General(const QString& Sentencia, const QVariantList& Valores = {})
    {
        ASSERT_FALSE(modulo->EjecutarSentenciaSQLParametros(Sentencia, "DatabaseGeneral", QString(), Valores)
                         .startsWith("Error"));
    }
    void Guardar(const QString& Nombre, const QString& Sentencia)
    {
        Sql("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro) VALUES (?, ?, ?)", {"SQL", Nombre, Sentencia});
    }
    // The console of a stored statement, opened from its menu entry.
    TfGENEUSQL* Abrir(const QString& Nombre)
    {
        adicional.setObjectName("Adicional1");
        QAction* item = adicional.addAction(Nombre);
        inic->ItemMenuUsuarioOnClick(item);
        const QList<QMdiSubWindow*> hijos = area.subWindowList(QMdiArea::CreationOrder);
        for (auto it = hijos.crbegin(); it != hijos.crend(); ++it)
            if (auto* c = qobject_cast<TfGENEUSQL*>((*it)->widget()))
                return c;
        return nullptr;
    }

    QMdiArea area;
    QMenu adicional;
    TPuertaPantallasPrueba* puerta = nullptr;
};

TEST_F(ConsolasSQL, AStoredQueryOpensIntoTheGridAndAProcessNeedsFullRight)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Guardar("Equipos", "SELECT CodigoEquipo, Descripcion FROM EQUIPO ORDER BY CodigoEquipo");
    Guardar("Marcar equipos", "UPDATE EQUIPO SET Marca = 'X'");
    TfGENEUSQL* c = Abrir("Equipos");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ClientDataSet1->RecordCount(), 2);
    EXPECT_TRUE(c->pbExportar->isEnabled());
    EXPECT_TRUE(MostradosConsola().isEmpty()) << MostradosConsola().join('\n').toStdString();

    TModuloDatos::SetCodigoUsuarioActual("LECTOR");
    Abrir("Marcar equipos");
    EXPECT_EQ(MostradosConsola(), QStringList{"A:¡Vd. no tiene acceso a la consulta!"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQUIPO WHERE Marca = ?", {"X"}), "0");

    TMessageService::Instance().ClearShown();
    TModuloDatos::SetCodigoUsuarioActual("PLENO");
    Abrir("Marcar equipos");
    EXPECT_EQ(MostradosConsola(), QStringList{"I:El proceso ha finalizado correctamente"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQUIPO WHERE Marca = ?", {"X"}), "2");

    // A stored query reads, even for a user with full right: one that would
    // delete as it reads is refused by the engine, and nothing goes.
    Guardar("Borrar filtros", fwtest::SentenciaLecturaQueBorraFiltro());
    const QString filtros = Consulta("SELECT COUNT(*) FROM FILTRO");
    TMessageService::Instance().ClearShown();
    Abrir("Borrar filtros");
    ASSERT_EQ(MostradosConsola().size(), 1);
    EXPECT_TRUE(MostradosConsola().first().startsWith("A:¡No es posible ejecutar la sentencia SQL. Motivo: "))
        << MostradosConsola().first().toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO"), filtros);
}

TEST_F(ConsolasSQL, EditedRowsAreWrittenBackByKeyAllOrNone)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Guardar("Equipos", "SELECT CodigoEquipo, Descripcion FROM EQUIPO ORDER BY CodigoEquipo");
    TfGENEUSQL* c = Abrir("Equipos");
    ASSERT_TRUE(c);
    c->pbEditar->setChecked(true);
    TMessageService::Instance().PresetAnswers({"OK"});
    c->pbEditarClick();
    c->pbEjecutarClick();
    EXPECT_TRUE(c->pbGuardar_Cambios->isEnabled());
    auto cambiar = [&](int Fila, const QString& Texto, const QString& Campo = "Descripcion") {
        c->ClientDataSet1->First();
        c->ClientDataSet1->MoveBy(Fila);
        c->ClientDataSet1->Edit();
        c->ClientDataSet1->FieldByName(Campo)->SetAsString(Texto);
        c->ClientDataSet1->Post();
    };
    cambiar(0, "Prensa nueva");
    c->pbGuardar_CambiosClick();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?", {"EQ1"}), "Prensa nueva");

    // A row the database refuses: nothing of the save stays, the screen keeps the changes.
    TMessageService::Instance().ClearShown();
    cambiar(0, "Otra");
    cambiar(1, "EQ1", "CodigoEquipo"); // the key of the first row
    c->pbGuardar_CambiosClick();
    ASSERT_EQ(MostradosConsola().size(), 1);
    EXPECT_TRUE(MostradosConsola().first().startsWith("A:¡No ha sido posible grabar el registro!"));
    EXPECT_EQ(Consulta("SELECT Descripcion FROM EQUIPO ORDER BY CodigoEquipo"), "Prensa nueva\r\nEquipo");
    c->ClientDataSet1->First();
    EXPECT_EQ(c->ClientDataSet1->FieldByName("Descripcion")->AsString(), "Otra");

    // A user who may only read writes nothing.
    TModuloDatos::SetCodigoUsuarioActual("LECTOR");
    c->Nombre = "Marcar equipos";
    TMessageService::Instance().ClearShown();
    c->pbGuardar_CambiosClick();
    EXPECT_EQ(MostradosConsola(), QStringList{"A:¡Vd. no tiene acceso a la consulta!"});
}

TEST_F(ConsolasSQL, AStoredStatementAsksEachVariableOnce)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Guardar("Partes",
            "SELECT NumeroParte FROM PMPARTEO WHERE Fecha >= :&Desde(DiaActual) AND CodigoEquipo = :$Cliente");
    TfGENEUSQL* c = Abrir("Partes");
    ASSERT_TRUE(c);
    QStringList visibles;
    for (QLabel* l : c->lbParametros)
        if (!l->isHidden())
            visibles << l->text();
    EXPECT_EQ(visibles, (QStringList{"Desde", "Cliente"}));
    EXPECT_EQ(c->edParametros.at(0)->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_TRUE(c->edParametros.at(1)->text().isEmpty());

    Guardar("Iguales", "SELECT NumeroParte FROM PMPARTEO WHERE Importe >= :#Minimo AND Importe <= :#Minimo");
    c = Abrir("Iguales");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->edParametros.size(), 2);
    EXPECT_TRUE(c->edParametros.at(1)->isHidden());
    c->edParametros.at(0)->setText("7");
    c->pbAplicarClick();
    EXPECT_EQ(c->ClientDataSet1->RecordCount(), 1);
    EXPECT_EQ(c->ClientDataSet1->FieldByName("NumeroParte")->AsInteger(), 7);
}

TEST_F(ConsolasSQL, TheSqlConsoleReadsWithoutWritingAndBindsByType)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Guardar("Uno", "SELECT 1");
    TfGENECSQL c;
    fw::db::TDbConnection* conexion = fw::consultasUsuario::ConexionEmpresa();
    ASSERT_TRUE(conexion);
    // Reading mode: a statement that would delete is refused by the engine.
    c.SentenciaSQL->setPlainText(fwtest::SentenciaLecturaQueBorraFiltro());
    c.pbEjecutarClick();
    QStringList motivos;
    EXPECT_EQ(MostradosSinMotivo(&motivos), QStringList{"A:¡No se ha podido ejecutar la sentencia SQL!"});
    // The user is told why: the engine's words follow the message.
    ASSERT_EQ(motivos.size(), 1);
    EXPECT_FALSE(motivos.first().trimmed().isEmpty());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO"), "1");
    EXPECT_FALSE(c.pbExportar->isEnabled());

    TMessageService::Instance().ClearShown();
    c.pbEditar->setChecked(true);
    c.SentenciaSQL->setPlainText("DELETE FROM REGACCES");
    c.pbEjecutarClick();
    EXPECT_EQ(MostradosConsola(), QStringList{"A:¡No es posible manipular el registro de accesos!"});
    c.pbEditar->setChecked(false);

    // A variable and its "_" companion are asked once and bound alike.
    TMessageService::Instance().ClearShown();
    c.SentenciaSQL->setPlainText("SELECT NumeroParte FROM PMPARTEO WHERE Fecha >= :&Desde(01/01/2024) AND Fecha >= "
                                 ":&Desde_2 ORDER BY NumeroParte");
    TMessageService::Instance().PresetAnswers({"20/01/2024"});
    c.pbEjecutarClick();
    EXPECT_EQ(MostradosConsola(), QStringList{"P:Introduzca el valor para la variable Desde"});
    ASSERT_EQ(c.ParametrosEjecutados.size(), 2);
    EXPECT_EQ(c.ParametrosEjecutados.at(0), c.ParametrosEjecutados.at(1));
    EXPECT_EQ(c.QryConsultasSQL->RecordCount(), 6);

    const struct {
        const char* Respuesta;
        QVariant Valor;
        int Filas;
    } numeros[] = {{"5", QVariant(5), 1}, {"5,5", QVariant(5.5), 1}, {"letras", QVariant(0.0), 0}};
    for (const auto& n : numeros) {
        c.SentenciaSQL->setPlainText("SELECT NumeroParte FROM PMPARTEO WHERE Importe = :#Importe");
        TMessageService::Instance().PresetAnswers({n.Respuesta});
        c.pbEjecutarClick();
        ASSERT_EQ(c.ParametrosEjecutados.size(), 1) << n.Respuesta;
        EXPECT_EQ(c.ParametrosEjecutados.first().typeId(), n.Valor.typeId()) << n.Respuesta;
        EXPECT_EQ(c.ParametrosEjecutados.first(), n.Valor) << n.Respuesta;
        EXPECT_EQ(c.QryConsultasSQL->RecordCount(), n.Filas) << n.Respuesta;
    }

    // The chart: ten values and the rest as "Otros".
    QString cabecera, datos;
    puerta->OnVisualizarGrafico = [&](const QString& P, const QString& D) {
        cabecera = P;
        datos = D;
    };
    c.SentenciaSQL->setPlainText("SELECT CodigoEquipo, Importe FROM PMPARTEO\nORDER BY NumeroParte");
    c.pbEjecutarClick();
    TMessageService::Instance().PresetAnswers({"10", "NO"});
    c.pbGraficoClick();
    EXPECT_TRUE(cabecera.startsWith("Titulo=Uno;Medidas=400x300;PanelControl=SI;")) << cabecera.toStdString();
    EXPECT_TRUE(datos.startsWith("Titulo=Importe;Tipo=Barras;Color=Rojo;IncluirEnLeyenda=SI;Valores=1:"))
        << datos.toStdString();
    EXPECT_EQ(datos.count('/'), 11) << datos.toStdString();
    EXPECT_TRUE(datos.endsWith(":Otros:/\r\n")) << datos.toStdString();
    EXPECT_TRUE(datos.contains("11:270:Otros:/")) << datos.toStdString(); // 11 + 12 + … + 25

    // A title click orders by its field: the ordering is replaced, or added
    // as a last line when there is none.
    c.DBGrid1TitleClick("Importe");
    EXPECT_EQ(c.SentenciaSQL->toPlainText(), "SELECT CodigoEquipo, Importe FROM PMPARTEO\nORDER BY Importe");
    c.SentenciaSQL->setPlainText("SELECT NumeroParte, Importe FROM PMPARTEO WHERE Importe > 20");
    c.pbEjecutarClick();
    c.DBGrid1TitleClick("NumeroParte");
    EXPECT_EQ(c.SentenciaSQL->toPlainText(),
              "SELECT NumeroParte, Importe FROM PMPARTEO WHERE Importe > 20\nORDER BY NumeroParte");
    EXPECT_EQ(c.QryConsultasSQL->RecordCount(), 5);
    EXPECT_EQ(c.QryConsultasSQL->FieldByName("NumeroParte")->AsInteger(), 21);
}

TEST_F(ConsolasSQL, TheSqlConsoleSaysWhyItRefusesAWriteWhileReadingAndLeavesNoOldRows)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Guardar("Uno", "SELECT 1");
    TfGENECSQL c;
    const struct {
        const char* Sentencia;
        QStringList Mostrados;
        const char* Motivo = nullptr; // a word of the engine's reason, shown after the message
    } casos[] = {
        {"DELETE FROM FILTRO",
         {"A:¡La sentencia no es una consulta (SELECT o WITH)! Para ejecutar otras sentencias active la Modificación "
          "de Datos y vuelva a ejecutarla."}},
        {"UPDATE FILTRO SET Filtro = 'x'",
         {"A:¡La sentencia no es una consulta (SELECT o WITH)! Para ejecutar otras sentencias active la Modificación "
          "de Datos y vuelva a ejecutarla."}},
        {"SELECT NoExiste FROM FILTRO", {"A:¡No se ha podido ejecutar la sentencia SQL!"}, "noexiste"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Sentencia);
        c.SentenciaSQL->setPlainText("SELECT NumeroParte FROM PMPARTEO ORDER BY NumeroParte");
        c.pbEjecutarClick();
        ASSERT_GT(c.QryConsultasSQL->RecordCount(), 0);
        ASSERT_TRUE(c.pbExportar->isEnabled());
        TMessageService::Instance().ClearShown();
        c.SentenciaSQL->setPlainText(caso.Sentencia);
        c.pbEjecutarClick();
        QStringList motivos;
        EXPECT_EQ(MostradosSinMotivo(&motivos), caso.Mostrados);
        if (caso.Motivo) {
            ASSERT_EQ(motivos.size(), 1);
            EXPECT_TRUE(motivos.first().contains(QLatin1String(caso.Motivo), Qt::CaseInsensitive))
                << motivos.first().toStdString();
        } else {
            EXPECT_TRUE(motivos.isEmpty());
        }
        EXPECT_FALSE(c.QryConsultasSQL->Active() && c.QryConsultasSQL->RecordCount() > 0);
        EXPECT_EQ(c.DBGrid1->model()->rowCount(), 0);
        for (QToolButton* b : {c.pbExportar, c.pbExcel, c.pbImprimir, c.pbImprimir2_Apaisado, c.pbGrafico})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO WHERE Filtro = 'SELECT 1'"), "1");
    }
}

TEST_F(ConsolasSQL, TheSqlConsoleReadsWithoutTheServersFileAndProcessFunctions)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TfGENECSQL c;
    for (const char* sentencia :
         {"SELECT pg_read_file('/etc/hostname')", "SELECT pg_terminate_backend(pg_backend_pid())"}) {
        SCOPED_TRACE(sentencia);
        TMessageService::Instance().ClearShown();
        c.SentenciaSQL->setPlainText(sentencia);
        c.pbEjecutarClick();
        EXPECT_EQ(MostradosSinMotivo(), QStringList{"A:¡No se ha podido ejecutar la sentencia SQL!"});
        // The session is still there and reads.
        c.SentenciaSQL->setPlainText("SELECT NumeroParte FROM PMPARTEO ORDER BY NumeroParte");
        EXPECT_TRUE(c.EjecutarConsulta());
        EXPECT_GT(c.QryConsultasSQL->RecordCount(), 0);
    }
}

// A statement that resets its role and then ends every session of the
// program's account, from the console's reading mode and from a stored
// query of a user who may only read and of one with full right: the other
// sessions (every other user's) live on.
TEST_F(ConsolasSQL, AReadingThatResetsItsRoleEndsNoOtherSessionOfTheProgram)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the embedded engine has no roles nor sessions";
    if (fwtest::SuperusuarioCluster().isEmpty())
        GTEST_SKIP() << "the reading role is made by the cluster's set-up of scripts/test";
    fw::db::TDbConnection otra(srv->Config(), QString());
    ASSERT_TRUE(otra.Open());
    const QVariant pid = otra.Scalar(QStringLiteral("SELECT pg_backend_pid()"));
    const QString sentencia = QStringLiteral("SELECT set_config('role', 'none', true) AS Rol, query_to_xml('SELECT "
                                             "pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = "
                                             "''%1'' AND datname = current_database() AND pid <> pg_backend_pid()', "
                                             "true, false, '') AS Fin")
                                  .arg(srv->Config().UserName);
    Guardar("Sesiones", sentencia);
    TfGENECSQL c;
    c.SentenciaSQL->setPlainText(sentencia);
    c.pbEjecutarClick();
    EXPECT_EQ(MostradosSinMotivo(), QStringList{"A:¡No se ha podido ejecutar la sentencia SQL!"});
    for (const char* usuario : {"LECTOR", "PLENO"}) {
        SCOPED_TRACE(usuario);
        TModuloDatos::SetCodigoUsuarioActual(usuario);
        TMessageService::Instance().ClearShown();
        Abrir("Sesiones");
        ASSERT_EQ(MostradosConsola().size(), 1);
        EXPECT_TRUE(MostradosConsola().first().startsWith("A:¡No es posible ejecutar la sentencia SQL. Motivo: "));
    }
    EXPECT_EQ(otra.Scalar(QStringLiteral("SELECT pg_backend_pid()")), pid);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO WHERE Descripcion = ?", {"Sesiones"}), "1");
}

// The information box of switching data modification on gives the keys back
// to the statement: what the user types next lands in the editor, both when
// the box is answered at once and when it waits for the user's Enter.
TEST_F(ConsolasSQL, TheStatementTypedRightAfterSwitchingModificationIsKept)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using C = fwtest::TConductorVentana;
    auto& mensajes = TMessageService::Instance();
    for (const bool esperaAlUsuario : {false, true}) {
        SCOPED_TRACE(esperaAlUsuario);
        auto* consola = C::AbrirComoMenu<TfGENECSQL>("TfGENECSQL", "fGENECSQL");
        ASSERT_TRUE(consola);
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(consola->SentenciaSQL, QStringLiteral("SELECT 1")));
        mensajes.Reset();
        mensajes.EsperarRespuestaSinPantalla = esperaAlUsuario;
        if (esperaAlUsuario) {
            // The user's Enter, once the box waits for it.
            auto* temporizador = new QTimer;
            QObject::connect(temporizador, &QTimer::timeout, temporizador, [temporizador] {
                if (QWidget* caja = QApplication::activeModalWidget()) {
                    QTest::keyClick(caja, Qt::Key_Return);
                    temporizador->deleteLater();
                }
            });
            temporizador->start(20);
        } else
            mensajes.PresetAnswers({});
        for (const bool activa : {true, false}) {
            ASSERT_NO_FATAL_FAILURE(C::Pulsar(consola->pbEditar));
            ASSERT_EQ(consola->pbEditar->isChecked(), activa);
            if (activa)
                ASSERT_EQ(mensajes.Shown.size(), 1);
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_End, Qt::ControlModifier));
            ASSERT_NO_FATAL_FAILURE(C::Teclear(activa ? QStringLiteral(" AS Uno") : QStringLiteral(", 2 AS Dos")));
        }
        mensajes.EsperarRespuestaSinPantalla = false;
        EXPECT_EQ(consola->SentenciaSQL->toPlainText(), QStringLiteral("SELECT 1 AS Uno, 2 AS Dos"));
        EXPECT_EQ(C::Foco(), consola->SentenciaSQL);
        mensajes.Reset();
        consola->pbSalirClick();
        C::Procesar();
    }
}

// A saved statement runs only for a user its authorised users name, though a
// user of a profile they name sees it listed; and writing through the
// console takes the full right on it: a user who may only read it changes
// nothing, one with full right does.
TEST_F(ConsolasSQL, ASavedStatementRunsForItsAuthorisedUsersOnlyAndWritingTakesFullRight)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    General("INSERT INTO USUARIO (Codigo, Nombre, CodigoUsuarioPerfil) VALUES (?, ?, ?)", {"VISOR", "Visor", "PLENO"});
    General("INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura) VALUES (?, ?, ?)",
            {"CONSULTOR", "Consultor", "Consultas SQL"});
    Sql("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) VALUES (?, ?, ?, ?)",
        {"SQL", "Equipos de Pleno", "SELECT CodigoEquipo FROM EQUIPO ORDER BY CodigoEquipo",
         "UsuariosAutorizados=PLENO,"});
    const struct {
        const char* Usuario;
        int Filas;
        QStringList Mostrados;
    } lecturas[] = {{"VISOR", 0, {"A:¡Vd. no tiene acceso a la consulta!"}}, {"PLENO", 2, {}}};
    for (const auto& l : lecturas) {
        SCOPED_TRACE(l.Usuario);
        TModuloDatos::SetCodigoUsuarioActual(l.Usuario);
        TMessageService::Instance().ClearShown();
        TfGENECSQL c;
        ASSERT_GE(c.EditDescripcionFiltro->findText("Equipos de Pleno"), 0);
        c.EditDescripcionFiltro->setCurrentText("Equipos de Pleno");
        c.EditDescripcionFiltroClick();
        c.pbEjecutarClick();
        EXPECT_EQ(MostradosConsola(), l.Mostrados);
        EXPECT_EQ(c.QryConsultasSQL->Active() ? c.QryConsultasSQL->RecordCount() : 0, l.Filas);
    }
    const struct {
        const char* Usuario;
        const char* Descripcion;
        QStringList Mostrados;
    } escrituras[] = {{"CONSULTOR", "Equipo", {"A:¡Vd. no tiene acceso a la consulta!"}},
                      {"PLENO", "Cambiada", {}}};
    for (const auto& e : escrituras) {
        SCOPED_TRACE(e.Usuario);
        TModuloDatos::SetCodigoUsuarioActual(e.Usuario);
        TMessageService::Instance().ClearShown();
        TfGENECSQL c;
        c.pbEditar->setChecked(true);
        c.SentenciaSQL->setPlainText("UPDATE EQUIPO SET Descripcion = 'Cambiada' WHERE CodigoEquipo = 'EQ1'");
        c.pbEjecutarClick();
        EXPECT_EQ(MostradosConsola(), e.Mostrados);
        EXPECT_EQ(Consulta("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?", {"EQ1"}), e.Descripcion);
    }
}

TEST_F(ConsolasSQL, TheSqlConsolesToolBarShowsEveryCaptionWhole)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TfGENECSQL c;
    for (const QSize tamano : {QSize(800, 560), QSize(480, 560)}) {
        c.resize(tamano);
        c.show();
        QApplication::processEvents();
        int botones = 0;
        for (QToolButton* b : c.findChildren<QToolButton*>()) {
            if (!b->isVisible() || b->text().isEmpty())
                continue;
            ++botones;
            SCOPED_TRACE(b->objectName().toStdString());
            // The caption is the first word of the hint, shown in full.
            if (b->objectName() != "pbSalir")
                EXPECT_EQ(b->text(), b->toolTip().section(' ', 0, 0));
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
            EXPECT_GE(b->width(), b->sizeHint().width());
            EXPECT_TRUE(c.rect().contains(QRect(b->mapTo(&c, QPoint(0, 0)), b->size())));
        }
        EXPECT_GE(botones, 20);
    }
}

TEST_F(ConsolasSQL, TheSqlConsoleKeepsToItsDatabasesAssistantAndUsers)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Guardar("Uno", "SELECT 1");
    {
        TfGENECSQL sin;
        EXPECT_TRUE(sin.pbIAG->isHidden());
    }
    puerta->OnPreguntarIA = [](const QString&, const QString& P, QString& R) {
        EXPECT_EQ(P, "Origen:GetTransactSQL(FullAccess)");
        R = "SELECT CodigoEquipo FROM EQUIPO";
        return true;
    };
    TfGENECSQL c;
    EXPECT_FALSE(c.pbIAG->isHidden());
    c.pbEditar->setChecked(true);
    c.pbIAGClick();
    EXPECT_FALSE(c.pbEditar->isChecked());
    // In the editor, not run.
    EXPECT_EQ(c.SentenciaSQL->toPlainText(), "SELECT CodigoEquipo FROM EQUIPO");
    bool ejecutada = false;
    for (const fw::dataset::TField* f : c.QryConsultasSQL->Fields())
        ejecutada = ejecutada || f->FieldName() == QLatin1String("CodigoEquipo");
    EXPECT_FALSE(ejecutada);
    c.pbEjecutarClick();
    EXPECT_EQ(c.QryConsultasSQL->RecordCount(), 2);

    const QString empresa = c.NombreBaseDatos;
    TMessageService::Instance().PresetAnswers({"otra_base"});
    c.pbDatabase_CambiarClick();
    EXPECT_EQ(MostradosConsola().last(), "A:¡No tiene acceso a la base de datos indicada!");
    EXPECT_EQ(c.NombreBaseDatos, empresa);
    const QString general = ContextoDatos()->DatabaseGeneral()->DatabaseName();
    TMessageService::Instance().PresetAnswers({general});
    c.pbDatabase_CambiarClick();
    EXPECT_EQ(c.NombreBaseDatos, general);
    c.SentenciaSQL->setPlainText("SELECT Codigo FROM USUARIO ORDER BY Codigo");
    c.pbEjecutarClick();
    EXPECT_EQ(c.QryConsultasSQL->RecordCount(), 2);

    // The insertion panel writes a field, a command and a table with its alias.
    TMessageService::Instance().PresetAnswers({empresa});
    c.pbDatabase_CambiarClick();
    EXPECT_EQ(c.NombreBaseDatos, empresa);
    const QList<QListWidgetItem*> equipo = c.LBTablas->findItems("EQUIPO", Qt::MatchExactly);
    ASSERT_EQ(equipo.size(), 1);
    c.LBTablas->setCurrentItem(equipo.first());
    c.LBCampos->setCurrentItem(c.LBCampos->findItems("CodigoEquipo", Qt::MatchExactly).value(0));
    c.SentenciaSQL->setPlainText("SELECT ");
    c.LBCamposDblClick();
    c.LBComandosSQL->setCurrentItem(c.LBComandosSQL->findItems("FROM", Qt::MatchExactly).value(0));
    c.LBComandosSQLDblClick();
    c.LBTablasDblClick();
    const QString alias = QString("T%1").arg(c.LBTablas->currentRow());
    EXPECT_EQ(c.SentenciaSQL->toPlainText(), "SELECT " + alias + ".CodigoEquipo \n    FROM EQUIPO " + alias + " ");
    c.pbEjecutarClick();
    EXPECT_EQ(c.QryConsultasSQL->RecordCount(), 2);

    // Cancelling the user selection keeps the list; an empty choice lifts it.
    c.ListaInstrucciones = QStringList{"UsuariosAutorizados=LECTOR,"};
    puerta->OnSeleccionOpciones = [](const QString&, const QString&) { return QString("Cancelar"); };
    c.pbUsuarios_RestringirAccesoClick();
    EXPECT_EQ(c.ListaInstrucciones, QStringList{"UsuariosAutorizados=LECTOR,"});
    puerta->OnSeleccionOpciones = [](const QString&, const QString&) { return QString(); };
    TMessageService::Instance().PresetAnswers({"OK", "NO"});
    c.pbUsuarios_RestringirAccesoClick();
    EXPECT_TRUE(c.ListaInstrucciones.isEmpty());
}

// The copy of records to other companies, as the door hands it over.
class CopiaPrueba : public IServiciosBusqueda {
public:
    void CopiarRegistrosAOtrasEmpresas(TZRBTable* Tabla, const QString&) override
    {
        for (Tabla->First(); !Tabla->Eof(); Tabla->Next())
            Copiadas << Tabla->FieldByName("Descripcion")->AsString();
    }
    QStringList Copiadas;
};

// Answers the font dialog the console opens with Fuente.
void ResponderFuente(const QFont& Fuente)
{
    auto* temporizador = new QTimer;
    QObject::connect(temporizador, &QTimer::timeout, temporizador, [temporizador, Fuente] {
        if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            d->setCurrentFont(Fuente);
            d->accept();
            temporizador->deleteLater();
        }
    });
    temporizador->start(20);
}

int FilasVistas(fw::dataset::TDataSet* D)
{
    int n = 0;
    for (D->First(); !D->Eof(); D->Next())
        ++n;
    return n;
}

TEST_F(ConsolasSQL, TheConsolesFontGridZoomSearchFiltersBufferAndCopy)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Guardar("Uno", "SELECT 1");
    Guardar("Dos", "SELECT 2");
    TfGENECSQL c;
    // The font chosen goes to the grid and to the statement's instructions.
    QFont elegida("DejaVu Serif");
    elegida.setPointSize(15);
    elegida.setItalic(true);
    ResponderFuente(elegida);
    c.pbFontClick();
    const QString font = c.ListaInstrucciones.filter(QRegularExpression("^Font=")).value(0);
    EXPECT_TRUE(font.startsWith("Font=DejaVu Serif,fsItalic,")) << font.toStdString();
    EXPECT_TRUE(font.endsWith(",15")) << font.toStdString();
    EXPECT_TRUE(c.DBGrid1->font().italic());

    // F9 runs; the grid's columns are set up, the font read back from the instructions.
    c.DBGrid1->setFont(QFont());
    c.SentenciaSQL->setPlainText("SELECT CodigoEquipo, Descripcion, Accesorios FROM EQUIPO ORDER BY CodigoEquipo");
    c.PulsarTecla(Qt::Key_F9);
    ASSERT_TRUE(c.QryConsultasSQL->Active()) << MostradosConsola().join('\n').toStdString();
    EXPECT_TRUE(c.DBGrid1->font().italic());
    const QList<fw::ui::TColumn> columnas = c.DBGrid1->Columns();
    ASSERT_EQ(columnas.size(), 3);
    EXPECT_EQ(columnas.at(0).Title, "C.Equipo");
    EXPECT_EQ(columnas.at(2).ButtonStyle, fw::ui::TColumnButtonStyle::cbsEllipsis);
    EXPECT_EQ(columnas.at(2).Width, 200);

    // The memo cell's ellipsis: the viewer read-only while the grid is.
    bool soloLectura = false;
    QString titulo;
    TfGENEVMEM::SetResponder([&](TfGENEVMEM& v) {
        soloLectura = v.DBMemo->isReadOnly();
        titulo = v.windowTitle();
        return 0;
    });
    c.DBGrid1->setCurrentIndex(c.DBGrid1->model()->index(0, 2));
    c.DBGrid1EditButtonClick();
    TfGENEVMEM::SetResponder(nullptr);
    EXPECT_TRUE(soloLectura);
    EXPECT_EQ(titulo, "Consultas SQL; Campo Accesorios");

    // Search by the current cell's field.
    c.DBGrid1->setCurrentIndex(c.DBGrid1->model()->index(0, 0));
    TMessageService::Instance().PresetAnswers({"EQ2"});
    c.BuscarRegistroconValorIguala1Click();
    EXPECT_EQ(c.QryConsultasSQL->FieldByName("CodigoEquipo")->AsString(), "EQ2");
    TMessageService::Instance().ClearShown();
    TMessageService::Instance().PresetAnswers({"EQ9"});
    c.BuscarRegistroconValorIguala1Click();
    EXPECT_EQ(MostradosConsola().last(), "I:No se ha encontrado ninguna coincidencia");
    EXPECT_EQ(c.QryConsultasSQL->FieldByName("CodigoEquipo")->AsString(), "EQ2");

    // Filters of the grid's pop-up menu on the rows in memory, then none.
    c.DBGrid1->setCurrentIndex(c.DBGrid1->model()->index(0, 0));
    TMessageService::Instance().PresetAnswers({"EQ2"});
    c.PopUpGrid->findChild<QAction*>("FiltrarRegistrosporValorDesde")->trigger();
    EXPECT_EQ(FilasVistas(c.QryConsultasSQL), 1);
    c.PopUpGrid->findChild<QAction*>("CancelarFiltros1")->trigger();
    EXPECT_EQ(FilasVistas(c.QryConsultasSQL), 2);

    // Ctrl+Shift+C copies the row; Ctrl+Shift+V pastes it only where rows may be changed.
    c.QryConsultasSQL->First();
    c.PulsarTecla(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TModuloDatos::BufferRegistro().startsWith("EQ1|Equipo|")) << TModuloDatos::BufferRegistro().toStdString();
    c.QryConsultasSQL->Next();
    c.PulsarTecla(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(c.QryConsultasSQL->FieldByName("CodigoEquipo")->AsString(), "EQ2");
    c.pbEditar->setChecked(true);
    c.DBGrid1->ReadOnly = false;
    c.PulsarTecla(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(c.QryConsultasSQL->FieldByName("CodigoEquipo")->AsString(), "EQ1");
    c.QryConsultasSQL->Cancel();
    c.pbEditar->setChecked(false);

    // Grid zoom hides the statement; a statement chosen then runs at once.
    c.pbGrid->setChecked(true);
    c.pbGridClick();
    EXPECT_TRUE(c.PanelSentenciaSQL->isHidden());
    c.EditDescripcionFiltro->setCurrentText("Dos");
    c.EditDescripcionFiltroClick();
    ASSERT_TRUE(c.QryConsultasSQL->Active());
    EXPECT_EQ(c.QryConsultasSQL->Fields().first()->AsInteger(), 2);
    c.pbGrid->setChecked(false);
    c.pbGridClick();
    EXPECT_FALSE(c.PanelSentenciaSQL->isHidden());

    // Every statement the user sees goes to the copy to other companies.
    auto copia = std::make_unique<CopiaPrueba>();
    CopiaPrueba* copiadas = copia.get();
    puerta->Busqueda = std::move(copia);
    c.pbCopiar2_AOtrasEmpresasClick();
    copiadas->Copiadas.sort();
    EXPECT_EQ(copiadas->Copiadas, (QStringList{"Dos", "Uno"}));
}

TEST_F(ConsolasSQL, AStoredStatementsFontReachesItsGrid)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) VALUES (?, ?, ?, ?)",
        {"SQL", "Equipos", "SELECT CodigoEquipo, Descripcion FROM EQUIPO ORDER BY CodigoEquipo",
         "Font=DejaVu Sans,fsBold,Rojo,16"});
    TfGENEUSQL* c = Abrir("Equipos");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->ClientDataSet1->RecordCount(), 2);
    EXPECT_TRUE(c->DBGrid1->font().bold());
    EXPECT_EQ(c->DBGrid1->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(c->DBGrid1->Columns().value(0).Title, "C.Equipo");
    // The pop-up filter keeps the rows equal to the typed value.
    c->DBGrid1->setCurrentIndex(c->DBGrid1->model()->index(0, 0));
    TMessageService::Instance().PresetAnswers({"EQ1"});
    c->FiltrarRegistrosporValorClick(c->PopUpGrid->findChild<QAction*>("FiltrarRegistrosporValorIgualA"));
    EXPECT_EQ(FilasVistas(c->ClientDataSet1), 1);
    c->CancelarFiltros1Click();
    EXPECT_EQ(FilasVistas(c->ClientDataSet1), 2);
    // Import waits for editing.
    EXPECT_FALSE(c->pbImportar->isEnabled());
}

} // namespace
