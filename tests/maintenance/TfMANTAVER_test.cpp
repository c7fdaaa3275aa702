// The breakdown-notice form as the user drives it: a new notice takes the
// next number, today and "Pendiente"; an unknown equipment is refused on
// leaving its edit and on saving; the equipment master's preset; add with
// duplication; the corrective work report generated from a notice, its
// prompts and the ways it ends early; the notice shown "Terminado" once
// its report exists, and a save that never puts it back; the lookups,
// the names beside the codes, and the printed notice behind its right.
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/AveriasFixture.h"

#include "maintenance/TfMANTAVER.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;

// The lookups of the search services: a fixed key per table, or nothing
// (cancelled) for a table not listed; the tables asked are noted.
class TBusquedaAvisos : public IServiciosBusqueda {
public:
    TBusquedaAvisos(QMap<QString, QString> Claves, QStringList& Pedidas) : claves_(std::move(Claves)), pedidas_(Pedidas)
    { }
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString&, const QString&) override
    {
        pedidas_ << Tabla;
        if (!claves_.contains(Tabla))
            return std::nullopt;
        return QStringList{claves_.value(Tabla)};
    }

private:
    QMap<QString, QString> claves_;
    QStringList& pedidas_;
};

class TfMANTAVERTest : public AveriasTest {
protected:
    TfMANTAVER* AbrirAvisos()
    {
        auto* f = Abrir<TfMANTAVER>("TfMANTAVER", "fMANTAVER");
        if (f)
            Releer(f->Table1);
        return f;
    }
    static QString Campo(TfMANTAVER* F, const char* Nombre)
    {
        return F->Table1->FieldByName(QLatin1String(Nombre))->AsString();
    }
    static void Tecla(fw::ui::TForm* F, int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        F->PulsarTecla(Key, Shift);
        QCoreApplication::processEvents();
    }
    QString Parte(int Numero, const char* Campo)
    {
        return Consulta(QStringLiteral("SELECT ") + QLatin1String(Campo)
                            + QStringLiteral(" FROM PMPARTEO WHERE NumeroParte = ?"),
                        {Numero});
    }
    QString NumeroPartes() { return Consulta(QStringLiteral("SELECT COUNT(*) FROM PMPARTEO")); }
};

TEST_F(TfMANTAVERTest, ANewNoticeTakesTheNextNumberTodayAndPendiente)
{
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Introducción de Avisos de Avería");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheetGeneral);

    // An empty table gives number 1.
    Tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(f->ActiveControl(), f->EditNumeroAveria);
    EXPECT_EQ(Campo(f, "NumeroAveria"), "1");
    EXPECT_EQ(f->Table1->FieldByName("Fecha")->AsDateTime(), F(2026, 6, 15));
    EXPECT_EQ(Campo(f, "Estado"), "Pendiente");
    EXPECT_EQ(f->EditEstado->currentText(), "Pendiente");
    EXPECT_EQ(Campo(f, "CodigoEquipo"), "");
    Tecla(f, Qt::Key_Escape);
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsBrowse);

    // Otherwise the greatest number plus one, whatever the gaps.
    Equipo("E1", F(2026, 1, 1));
    Aviso(3, F(2026, 2, 1), "E1", "Pendiente");
    Aviso(7, F(2026, 3, 1), "E1", "Terminado");
    Releer(f->Table1);
    Tecla(f, Qt::Key_F5);
    EXPECT_EQ(Campo(f, "NumeroAveria"), "8");
    EXPECT_EQ(f->EditNumeroAveria->text(), "8");
}

TEST_F(TfMANTAVERTest, AnUnknownEquipmentIsRefusedAndAKnownOneSavedWithEntryGoingOn)
{
    Equipo("E1", F(2026, 1, 1));
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    Tecla(f, Qt::Key_F5);
    for (const char* codigo : {"", "NOEXISTE"}) {
        SCOPED_TRACE(codigo);
        f->Table1->FieldByName("CodigoEquipo")->SetAsString(QLatin1String(codigo));
        Limpiar();
        f->pbConforme->click();
        EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el Equipo!"});
        EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM AVERIA"), "0");
    }

    // Leaving the equipment edit checks it and keeps the focus there;
    // leaving an operator edit checks nothing.
    f->EditCodigoEquipo->setFocus();
    QTest::keyClicks(f->EditCodigoEquipo, QStringLiteral("X"));
    Limpiar();
    f->EditDescripcion->setFocus();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el Equipo!"});
    EXPECT_EQ(f->ActiveControl(), f->EditCodigoEquipo);
    Limpiar();
    f->ValidacionWinControl(f->EditOperarioAviso);
    EXPECT_TRUE(Mostrados().isEmpty());

    f->EditCodigoEquipo->selectAll();
    QTest::keyClicks(f->EditCodigoEquipo, QStringLiteral("E1"));
    f->EditDescripcion->setFocus();
    QTest::keyClicks(f->EditDescripcion, QStringLiteral("Ruido en el motor"));
    Limpiar();
    f->pbConforme->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT CodigoEquipo FROM AVERIA WHERE NumeroAveria = ?", {1}), "E1");
    EXPECT_EQ(Consulta("SELECT Descripcion FROM AVERIA WHERE NumeroAveria = ?", {1}), "Ruido en el motor");
    EXPECT_EQ(Consulta("SELECT Estado FROM AVERIA WHERE NumeroAveria = ?", {1}), "Pendiente");
    // The next notice is started at once; cancelling it goes back to browsing.
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(f, "NumeroAveria"), "2");
    f->pbCancelar->click();
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Campo(f, "NumeroAveria"), "1");
}

TEST_F(TfMANTAVERTest, ANumberTakenByAnotherUserMeanwhileIsSavedAsTheNextFreeOne)
{
    Equipo("E1", F(2026, 1, 1));
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    Tecla(f, Qt::Key_F5);
    ASSERT_EQ(Campo(f, "NumeroAveria"), "1");
    f->Table1->FieldByName("CodigoEquipo")->SetAsString("E1");
    f->Table1->FieldByName("Descripcion")->SetAsString("Ruido en el motor");
    // Two other users save their notices while this one is being typed.
    Aviso(1, F(2026, 6, 15), "E1", "Pendiente", "De otro usuario");
    Aviso(2, F(2026, 6, 15), "E1", "Pendiente", "De otro más");
    Limpiar();
    f->pbConforme->click();
    Procesar();
    for (const QString& m : Mostrados())
        EXPECT_TRUE(m.startsWith(QLatin1String("I:"))
                    && m.contains(QStringLiteral("ha sido reasignado con el número 3")))
            << m.toStdString();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM AVERIA WHERE NumeroAveria = ?", {3}), "Ruido en el motor");
    EXPECT_EQ(Consulta("SELECT Descripcion FROM AVERIA WHERE NumeroAveria = ?", {1}), "De otro usuario");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM AVERIA"), "3");
    // Entry goes on with the number after it.
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(f, "NumeroAveria"), "4");
    f->pbCancelar->click();
}

TEST_F(TfMANTAVERTest, OpenedForAnEquipmentNewNoticesTakeItUntilTheFormIsMadeAgain)
{
    Equipo("E1", F(2026, 1, 1));
    Equipo("E2", F(2026, 1, 1));
    Aviso(1, F(2026, 2, 1), "E1", "Pendiente");
    Aviso(2, F(2026, 2, 2), "E2", "Pendiente");
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    // What the equipment master does after opening the form.
    f->Table1->SetFilter(QStringLiteral("CodigoEquipo = 'E1'"));
    f->Table1->SetFiltered(true);
    TfMANTAVER::CodigoEquipoPorDefecto = QStringLiteral("E1");
    QStringList vistos;
    f->Table1->RecorrerFilas([&] {
        vistos << Campo(f, "NumeroAveria");
        return true;
    });
    EXPECT_EQ(vistos, QStringList{"1"});
    Tecla(f, Qt::Key_F5);
    EXPECT_EQ(Campo(f, "CodigoEquipo"), "E1");
    EXPECT_EQ(Campo(f, "NumeroAveria"), "3");
    EXPECT_EQ(f->Table1->FieldByName("Fecha")->AsDateTime(), F(2026, 6, 15));

    // The menu brings the same form to the front while it is open.
    EXPECT_EQ(Abrir<TfMANTAVER>("TfMANTAVER", "fMANTAVER"), f);
    Tecla(f, Qt::Key_Escape);
    ASSERT_TRUE(f->Cerrar());
    Procesar();
    auto* g = AbrirAvisos();
    ASSERT_TRUE(g);
    EXPECT_TRUE(TfMANTAVER::CodigoEquipoPorDefecto.isEmpty());
    Tecla(g, Qt::Key_F5);
    EXPECT_EQ(Campo(g, "CodigoEquipo"), "");
}

TEST_F(TfMANTAVERTest, AddWithDuplicationCopiesTheNoticeButGivesItsOwnNumberDateAndState)
{
    Equipo("E1", F(2026, 1, 1));
    Aviso(5, F(2026, 3, 1), "E1", "Terminado", "Motor quemado");
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    Tecla(f, Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(f->Agregar->text(), TfMaestroEstandar::TituloAgregarConDuplicacion());
    Tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(f, "Descripcion"), "Motor quemado");
    EXPECT_EQ(Campo(f, "CodigoEquipo"), "E1");
    EXPECT_EQ(Campo(f, "NumeroAveria"), "6");
    EXPECT_EQ(f->Table1->FieldByName("Fecha")->AsDateTime(), F(2026, 6, 15));
    EXPECT_EQ(Campo(f, "Estado"), "Pendiente");
}

TEST_F(TfMANTAVERTest, GeneratingTheCorrectiveReportRecordsTheRepairAndFinishesTheNotice)
{
    Equipo("E1", F(2026, 1, 1));
    Plan("E1", 10, "OP1", 3, "Meses");
    Plan("E1", 20, "OP2", 500, "Horas");
    Operario(5, QStringLiteral("Ana"));
    Aviso(1, F(2026, 6, 1), "E1", "Pendiente", QStringLiteral("Fuga de aceite en el 'reductor'"), 5);
    // An earlier repair of this notice (30 days after the first use) and a
    // preventive report of plan operation 1, which is no repair of it.
    MantenimientoTest::Parte(40, F(2026, 1, 31), "Correctivo", "E1", 1, 1, "Meses");
    MantenimientoTest::Parte(41, F(2026, 3, 2), "Preventivo", "E1", 1, 2, "Meses");
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EditEstado->currentText(), "Pendiente");

    respuestas = {"SI", "<propuesta>", "20/06/2026", "<propuesta>", "SI"};
    Limpiar();
    f->pbGenerar_ParteTrabajoAveria->click();
    EXPECT_EQ(Mostrados(),
              (QStringList{"C:¿Está seguro de generar un Parte de Operación Correctiva?",
                           "P:Introduzca el Código de Operario al que desea asignar el parte: ",
                           "P:Introduzca la Fecha del Parte: ", "P:Introduzca el punto de realización en Meses:",
                           "C:¿Desea dar por Terminada la Avería?"}));
    // The assigned operator, today, and the point of the notice's last repair.
    EXPECT_EQ(propuestas, (QStringList{"5", "15/06/2026", "1"}));

    EXPECT_EQ(Parte(42, "TipoMantenimiento"), "Correctivo");
    EXPECT_EQ(Parte(42, "NumeroOperacion"), "1");
    EXPECT_EQ(Parte(42, "CodigoEquipo"), "E1");
    EXPECT_EQ(Parte(42, "DescripcionOperacion"), "Reparar averia: Fuga de aceite en el re");
    EXPECT_EQ(Parte(42, "UnidadMedida"), "Meses");
    EXPECT_EQ(Parte(42, "TipoOperacion"), "Interna");
    EXPECT_EQ(Parte(42, "CodigoRealizador"), "5");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO WHERE NumeroParte = ? AND Fecha = ? AND PuntoRealizacion = ?",
                       {42, F(2026, 6, 20), 1.0}),
              "1");
    // Nothing else of the report is set here: those fields keep their
    // empty defaults.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO WHERE NumeroParte = ? AND CodigoOperacion = ? AND Tiempo = ? "
                       "AND Importe = ? AND DescripcionAmpliada = ?",
                       {42, QString(""), 0.0, 0.0, QString("")}),
              "1");
    EXPECT_EQ(EstadoAveria(1), "Terminado");
    // The notice on screen shows it.
    EXPECT_EQ(Campo(f, "Estado"), "Terminado");
    EXPECT_EQ(f->EditEstado->currentText(), "Terminado");
}

TEST_F(TfMANTAVERTest, TheGenerationEndsEarlyAsTheAnswersSay)
{
    // E2 has no preventive plan.
    Equipo("E2", F(2026, 1, 1));
    Operario(5, QStringLiteral("Ana"));
    Aviso(1, F(2026, 6, 1), "E2", "Pendiente", QStringLiteral("Rotura de correa"), 5);
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    const QString pregunta = "C:¿Está seguro de generar un Parte de Operación Correctiva?";
    const QString operario = "P:Introduzca el Código de Operario al que desea asignar el parte: ";
    const QString fecha = "P:Introduzca la Fecha del Parte: ";
    const struct {
        const char* Caso;
        QStringList Respuestas;
        QStringList Mensajes;
    } casos[] = {
        {"no", {"NO"}, {pregunta}},
        {"operator 0",
         {"SI", "0"},
         {pregunta, operario,
          "A:¡No se ha indicado el operario! El parte debe asignarse a un operario; los operarios se dan de alta en "
          "\"Maestro de Operarios\" (menú Tablas)."}},
        {"no operator", {"SI", "<cancelar>"}, {pregunta, operario}},
        {"unknown operator", {"SI", "99"}, {pregunta, operario, "A:¡No existe el operario!"}},
        {"bad date",
         {"SI", "<propuesta>", "31/02/2026"},
         {pregunta, operario, fecha, "A:¡La fecha de Fecha Parte es incorrecta! Repita por favor."}},
        {"no date", {"SI", "<propuesta>", "<cancelar>"}, {pregunta, operario, fecha}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        respuestas = c.Respuestas;
        Limpiar();
        f->pbGenerar_ParteTrabajoAveriaClick(f->pbGenerar_ParteTrabajoAveria);
        EXPECT_EQ(Mostrados(), c.Mensajes);
        EXPECT_EQ(NumeroPartes(), "0");
    }

    // A report that cannot be inserted ends after the statement service's
    // warning, without the question about finishing the breakdown.
    respuestas = {"SI", "<propuesta>", "<propuesta>", "abc", "SI"};
    Limpiar();
    f->pbGenerar_ParteTrabajoAveria->click();
    ASSERT_GE(Mostrados().size(), 5);
    EXPECT_TRUE(Mostrados().at(4).startsWith("A:")) << Mostrados().at(4).toStdString();
    EXPECT_FALSE(Mostrados().contains("C:¿Desea dar por Terminada la Avería?"));
    EXPECT_EQ(NumeroPartes(), "0");

    // While the notice is edited the button says why it does nothing.
    f->Table1->Edit();
    respuestas = {"SI"};
    Limpiar();
    f->pbGenerar_ParteTrabajoAveria->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe grabar o cancelar la edición antes de realizar este proceso!"});
    EXPECT_EQ(NumeroPartes(), "0");
    f->pbCancelar->click();

    // A cancelled point is 0; without a plan the unit is empty and left
    // out; "NO" leaves the notice pending.
    respuestas = {"SI", "<propuesta>", "<propuesta>", "<cancelar>", "NO"};
    Limpiar();
    f->pbGenerar_ParteTrabajoAveria->click();
    EXPECT_EQ(Mostrados().value(3), "P:Introduzca el punto de realización en :");
    EXPECT_EQ(Mostrados().value(4), "C:¿Desea dar por Terminada la Avería?");
    EXPECT_EQ(Parte(1, "NumeroOperacion"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO WHERE NumeroParte = ? AND UnidadMedida = ? "
                       "AND PuntoRealizacion = ? AND Fecha = ?",
                       {1, QString(""), 0.0, F(2026, 6, 15)}),
              "1");
    EXPECT_EQ(EstadoAveria(1), "Pendiente");

    // A typed point in the regional form; the next report number.
    respuestas = {"SI", "<propuesta>", "<propuesta>", "152,5", "NO"};
    f->pbGenerar_ParteTrabajoAveria->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO WHERE NumeroParte = ? AND PuntoRealizacion = ?", {2, 152.5}),
              "1");
}

TEST_F(TfMANTAVERTest, TheReportIsGeneratedForTheNoticeJustSavedAndAChangedOneSaysWhyNot)
{
    Equipo("E1", F(2026, 1, 1));
    Operario(5, QStringLiteral("Ana"));
    Aviso(1, F(2026, 6, 1), "E1", "Pendiente", QStringLiteral("Anterior"), 5);
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    // A notice typed and saved: entry goes on with a blank one.
    Tecla(f, Qt::Key_F5);
    f->Table1->FieldByName("CodigoEquipo")->SetAsString(QStringLiteral("E1"));
    f->Table1->FieldByName("Descripcion")->SetAsString(QStringLiteral("Ruido en el motor"));
    f->Table1->FieldByName("OperarioAsignado")->SetAsInteger(5);
    Limpiar();
    f->pbConforme->click();
    ASSERT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    ASSERT_EQ(Campo(f, "NumeroAveria"), "3");
    // The button works on the notice just saved.
    respuestas = {"SI", "<propuesta>", "<propuesta>", "<propuesta>", "SI"};
    Limpiar();
    f->pbGenerar_ParteTrabajoAveria->click();
    EXPECT_EQ(Mostrados().value(0), "C:¿Está seguro de generar un Parte de Operación Correctiva?");
    EXPECT_EQ(Mostrados().value(4), "C:¿Desea dar por Terminada la Avería?");
    EXPECT_EQ(Parte(1, "NumeroOperacion"), "2");
    EXPECT_EQ(Parte(1, "DescripcionOperacion"), "Reparar averia: Ruido en el motor");
    EXPECT_EQ(Parte(1, "CodigoRealizador"), "5");
    EXPECT_EQ(EstadoAveria(2), "Terminado");
    EXPECT_EQ(EstadoAveria(1), "Pendiente");
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Campo(f, "NumeroAveria"), "2");
    // A new notice being typed is not reported on: the user is told why.
    Tecla(f, Qt::Key_F5);
    f->Table1->FieldByName("Descripcion")->SetAsString(QStringLiteral("A medias"));
    respuestas = {"SI"};
    Limpiar();
    f->pbGenerar_ParteTrabajoAveria->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe grabar o cancelar la edición antes de realizar este proceso!"});
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(f, "Descripcion"), "A medias");
    EXPECT_EQ(NumeroPartes(), "1");
    f->pbCancelar->click();
}

TEST_F(TfMANTAVERTest, AFinishedStateWrittenMeanwhileIsNeverPutBackBySavingTheNotice)
{
    Equipo("E1", F(2026, 1, 1));
    Aviso(1, F(2026, 6, 1), "E1", "Pendiente");
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    ASSERT_EQ(Campo(f, "Estado"), "Pendiente");

    // The user starts changing the notice while a corrective report of it
    // is stored in the work reports, which finishes it.
    f->EditDescripcion->setFocus();
    QTest::keyClicks(f->EditDescripcion, QStringLiteral(" y ruido"));
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsEdit);
    MantenimientoTest::Parte(50, F(2026, 6, 10), "Correctivo", "E1", 1, 0, "Meses");
    ASSERT_TRUE(md->AsignaEstadoAveria(1));
    Limpiar();
    f->pbConforme->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM AVERIA WHERE NumeroAveria = ?", {1}), "Fuga de aceite y ruido");
    EXPECT_EQ(EstadoAveria(1), "Terminado");
    EXPECT_EQ(Campo(f, "Estado"), "Terminado");

    // Coming back to the window shows a state set by another form.
    ASSERT_TRUE(modulo->EjecutarSentenciaSQLParametros("DELETE FROM PMPARTEO", "Database", QString(), {}).isEmpty());
    ASSERT_TRUE(md->AsignaEstadoAveria(1));
    ASSERT_EQ(Campo(f, "Estado"), "Terminado");
    f->OnActivate(*f);
    EXPECT_EQ(Campo(f, "Estado"), "Pendiente");
}

TEST_F(TfMANTAVERTest, LookupsFillTheCodesAndTheNamesShowBesideThem)
{
    Equipo("E1", F(2026, 1, 1));
    Equipo("E2", F(2026, 1, 1));
    Operario(7, QStringLiteral("Luis"));
    Aviso(1, F(2026, 6, 1), "E1", "Pendiente");
    QStringList pedidas;
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaAvisos({{"EQUIPO", "E2"}, {"OPERARIO", "7"}}, pedidas));
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EditDescripcionEquipo->text(), "Equipo E1");
    EXPECT_EQ(f->EditNombreOperarioAsignado->text(), "");

    // F2 on the equipment edit, a double click on the operator's.
    f->EditCodigoEquipo->setFocus();
    Tecla(f, Qt::Key_F2);
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Campo(f, "CodigoEquipo"), "E2");
    QTest::mouseDClick(f->EditOperarioAsignado, Qt::LeftButton);
    Procesar();
    EXPECT_EQ(Campo(f, "OperarioAsignado"), "7");
    EXPECT_EQ(pedidas, (QStringList{"EQUIPO", "OPERARIO"}));
    Limpiar();
    f->pbConforme->click();
    EXPECT_EQ(Consulta("SELECT OperarioAsignado FROM AVERIA WHERE NumeroAveria = ?", {1}), "7");
    EXPECT_EQ(f->EditDescripcionEquipo->text(), "Equipo E2");
    EXPECT_EQ(f->EditNombreOperarioAsignado->text(), "Luis");
    EXPECT_EQ(f->EditNombreOperarioAviso->text(), "");

    // A lookup given up keeps what the field held.
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaAvisos({}, pedidas));
    f->BuscarDatosDBEdit(f->EditCodigoEquipo);
    EXPECT_EQ(Campo(f, "CodigoEquipo"), "E2");
}

// The description of the equipment and the operators' names follow the codes
// as they are typed, before the notice is saved.
TEST_F(TfMANTAVERTest, TheNamesFollowTheTypedCodesBeforeSaving)
{
    Equipo("E1", F(2026, 1, 1));
    Equipo("E2", F(2026, 1, 1));
    Operario(7, QStringLiteral("Luis"));
    Operario(8, QStringLiteral("Marta"));
    Aviso(1, F(2026, 6, 1), "E1", "Pendiente");
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->EditDescripcionEquipo->text(), "Equipo E1");
    const struct {
        fw::ui::TDBEdit* Codigo;
        const char* Tecleado;
        fw::ui::TDBEdit* Nombre;
        const char* Muestra;
    } casos[] = {
        {f->EditCodigoEquipo, "E2", f->EditDescripcionEquipo, "Equipo E2"},
        {f->EditOperarioAviso, "8", f->EditNombreOperarioAviso, "Marta"},
        {f->EditOperarioAsignado, "7", f->EditNombreOperarioAsignado, "Luis"},
    };
    for (const auto& c : casos) {
        c.Codigo->setFocus();
        c.Codigo->selectAll();
        QTest::keyClicks(c.Codigo, QLatin1String(c.Tecleado));
        f->EditDescripcion->setFocus(); // the user leaves the code
        QCoreApplication::processEvents();
        EXPECT_EQ(c.Nombre->text(), QLatin1String(c.Muestra)) << c.Tecleado;
    }
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Consulta("SELECT CodigoEquipo FROM AVERIA WHERE NumeroAveria = ?", {1}), "E1"); // not saved yet
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
}

TEST_F(TfMANTAVERTest, ThePrintedNoticeOpensBehindTheListingsRight)
{
    Equipo("E1", F(2026, 1, 1));
    Aviso(4, F(2026, 6, 1), "E1", "Pendiente");
    auto* f = AbrirAvisos();
    ASSERT_TRUE(f);
    PreseleccionDocumentoAveria() = TPreseleccionDocumentoAveria();

    // Until the listing exists the user is told so, and nothing waits for
    // a later opening.
    Limpiar();
    f->pbImprimir_AvisoAveria->click();
    EXPECT_EQ(Mostrados(),
              QStringList{"A:La opción «Listado de Documento de Aviso de Avería» no está disponible todavía."});
    EXPECT_TRUE(PreseleccionDocumentoAveria().DesdeNumeroAveriaInicial.isEmpty());
    EXPECT_TRUE(PreseleccionDocumentoAveria().DesdeEquipoInicial.isEmpty());

    // Once it exists it is created for this notice; what it is given does
    // not stay behind either.
    int creados = 0;
    TPreseleccionDocumentoAveria p;
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLDAV"), [&] {
        ++creados;
        p = PreseleccionDocumentoAveria();
        return new fw::ui::TForm();
    });
    Limpiar();
    f->pbImprimir_AvisoAveria->click();
    EXPECT_EQ(creados, 1);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(p.DesdeNumeroAveriaInicial, "4");
    EXPECT_EQ(p.HastaNumeroAveriaInicial, "4");
    EXPECT_EQ(p.DesdeEquipoInicial, "E1");
    EXPECT_EQ(p.HastaEquipoInicial, "E1");
    EXPECT_EQ(p.DesdeFechaInicial, F(2026, 6, 1));
    EXPECT_FALSE(p.ImpresionDirecta);
    EXPECT_TRUE(PreseleccionDocumentoAveria().DesdeNumeroAveriaInicial.isEmpty());

    // A user without the listing's right gets neither.
    UsuarioSinAcceso(TfMANTAVER::TituloDocumentoAveria());
    Limpiar();
    f->pbImprimir_AvisoAveria->click();
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLDAV"), nullptr);
    EXPECT_EQ(creados, 1);
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().startsWith("I:")) << Mostrados().first().toStdString();
    EXPECT_TRUE(PreseleccionDocumentoAveria().DesdeNumeroAveriaInicial.isEmpty());
}

} // namespace
