// Operation work reports typed into the grid: the defaults of a new row,
// what leaving each column fills in or refuses, a preventive report of the
// plan and its realisation as the maintenance data module sees it, a
// corrective report of a breakdown notice that never counts as the plan
// operation of the same number, the notice's state after the question and
// after deleting, the whole row checked at a save and a failed save that
// keeps the entry.
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/PartesFixture.h"

#include "maintenance/TfMANTPAOP.h"
#include "platform/widgets/TDBMemo.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

using fw::dataset::TDataSetState;

class PartesOperacionesTest : public PartesTest {
protected:
    TfMANTPAOP* AbrirOperaciones() { return Abrir<TfMANTPAOP>("TfMANTPAOP", "fMANTPAOP"); }
    // A new report of EQ1 on the cell of the operation number.
    void NuevoParte(TfMANTPAOP* Form, const QString& Tipo)
    {
        Tecla(Form, Qt::Key_F5);
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsInsert);
        Escribir(Form, "TipoMantenimiento", Tipo);
        Escribir(Form, "CodigoEquipo", "EQ1");
        Celda(Form, "NumeroOperacion");
    }
};

TEST_F(PartesOperacionesTest, OpensFromTheMenuOnTheMostRecentReportWithItsColumnsAndMenus)
{
    Parte(1, F(2026, 5, 1), "Preventivo", "EQ1", 10, 4, "Meses");
    Parte(2, F(2026, 6, 1), "Preventivo", "EQ1", 10, 5, "Meses");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Partes de Operaciones (Equipos)");
    EXPECT_EQ(form->NombreTabla1, "PMPARTEO");
    EXPECT_TRUE(form->EsHijoMDI());
    EXPECT_EQ(Valor(form, "NumeroParte"), "2");
    EXPECT_EQ(form->ActiveControl(), form->pbSalir);
    EXPECT_EQ(form->EditDescripcionEquipo->text(), "Equipo EQ1");
    EXPECT_EQ(form->EditNombreRealizador->text(), "Ana");

    QStringList titulos;
    for (const fw::ui::TColumn& c : form->DBGrid1->Columns())
        titulos << c.Title + (c.PickList.isEmpty() ? QString() : u'[' + c.PickList.join(u',') + u']');
    EXPECT_EQ(titulos,
              (QStringList{"NºParte", "Fecha", "T.Mantenimiento[Preventivo,Correctivo]", "Equipo", "N.Op/Avería",
                           "C.Op", "Descripción Operación", "Unidad[Horas,Dias,Semanas,Meses,Años,Km,Piezas]",
                           "Pto.Realización", "Tipo[Interna,Externa]", "C.Realizador", "Tiempo", "Importe"}));

    QStringList ficha;
    for (QAction* a : form->Ficha1->actions())
        if (!a->isSeparator())
            ficha << a->text() + u'|' + a->shortcut().toString();
    const int desde = ficha.indexOf("&Ir al Panel de Control|F3");
    ASSERT_GE(desde, 0);
    EXPECT_EQ(ficha.mid(desde),
              (QStringList{"&Ir al Panel de Control|F3", "&Agregar|F5", "&Eliminar|F6", "Eliminación &Múltiple...|",
                           "Preseleccionar Datos...|F10", "&Buscar Registro...|F11", "&Filtrar Registros...|F12",
                           "Copiar &Registros a Otras Empresas...|", "&Cancelar Edición|Esc",
                           "Listado &Programable...|", "&Documentación Electrónica...|", "C&errar|"}));
    QStringList emergente;
    for (QAction* a : form->DBGrid1->PopupMenu()->actions())
        if (!a->isSeparator())
            emergente << a->text();
    EXPECT_EQ(emergente.mid(0, 4),
              (QStringList{"&Filtrar Registros...", "Filtrar Registros por Valor &Igual a...",
                           "Filtrar Registros por Valor &Desde...", "Filtrar Registros por Valor &Hasta..."}));

    // Preselecting does nothing here; reports are not copied to other
    // companies.
    Limpiar();
    Tecla(form, Qt::Key_F10);
    form->CopiarRegistrosaOtrasEmpresas1->trigger();
    EXPECT_EQ(Mostrados(), QStringList{"I:Esta opción no está disponible actualmente"});
}

TEST_F(PartesOperacionesTest, ANewReportTakesTheNextNumberTodayAndTheDefaultsAlsoOverADuplicate)
{
    Parte(7, F(2026, 5, 1), "Correctivo", "EQ2", 10, 4, "Horas", "Externa", 7);
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    const auto defectos = [&](const char* Equipo) {
        EXPECT_EQ(Valor(form, "NumeroParte"), "8");
        EXPECT_EQ(Valor(form, "Fecha"), "15/06/2026");
        EXPECT_EQ(Valor(form, "TipoMantenimiento"), "Preventivo");
        EXPECT_EQ(Valor(form, "UnidadMedida"), "Años");
        EXPECT_EQ(Valor(form, "TipoOperacion"), "Interna");
        EXPECT_EQ(Valor(form, "CodigoEquipo"), QString::fromUtf8(Equipo));
    };
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(ColumnaActual(form), 0);
    defectos("");
    Tecla(form, Qt::Key_Escape);

    // Opened from the equipment master: its equipment goes into new rows;
    // duplicating copies the rest of the row noted at add.
    TfMANTPAOP::CodigoEquipoPorDefecto = QStringLiteral("EQ1");
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    defectos("EQ1");
    EXPECT_EQ(Valor(form, "CodigoRealizador"), "7");
    EXPECT_EQ(Valor(form, "PuntoRealizacion"), "4");
    Tecla(form, Qt::Key_Escape);
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);

    // A number typed over with one that exists is refused on leaving it;
    // emptied, it is asked for and the new row stays until Esc drops it.
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("NumeroParte")->SetAsInteger(7);
    Limpiar();
    Celda(form, "Fecha");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ Ya existe el registro !"});
    EXPECT_EQ(ColumnaActual(form), 0);
    form->Table1->FieldByName("NumeroParte")->Clear();
    Limpiar();
    Celda(form, "Fecha");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible crear registros con el código en blanco!"});
    EXPECT_EQ(ColumnaActual(form), 0);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO"), "1");
}

TEST_F(PartesOperacionesTest, APreventiveReportTakesThePlanOperationAndBecomesItsLastRealisation)
{
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    NuevoParte(form, "Preventivo");
    // 0 and an operation outside the plan are refused; the cursor stays.
    Limpiar();
    Celda(form, "CodigoOperacion");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe introducir una operacion del plan de mantenimiento del equipo!"});
    EXPECT_EQ(ColumnaActual(form), ColumnaDe(form, "NumeroOperacion"));
    Limpiar();
    Escribir(form, "NumeroOperacion", "30");
    Celda(form, "CodigoOperacion");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe la operacion en el plan de mantenimiento del equipo!"});

    // Operation 20 is done by supplier 7 every 500 hours: a use unit gives no
    // point from the date, so the point is the periodicity.
    Limpiar();
    Escribir(form, "NumeroOperacion", "20");
    Celda(form, "CodigoOperacion");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Valor(form, "CodigoOperacion"), "ACEITE");
    EXPECT_EQ(Valor(form, "DescripcionOperacion"), "Cambio de aceite");
    EXPECT_EQ(Valor(form, "DescripcionAmpliada"), "Vaciar y llenar");
    EXPECT_EQ(Valor(form, "UnidadMedida"), "Horas");
    EXPECT_EQ(Valor(form, "PuntoRealizacion"), "500");
    EXPECT_EQ(Valor(form, "TipoOperacion"), "Externa");
    EXPECT_EQ(Valor(form, "CodigoRealizador"), "7");
    EXPECT_EQ(form->EditNombreRealizador->text(), "Talleres Norte");

    // Operation 10, every 3 months: the point is the months since the first
    // use (165 days / 30); its empty type becomes "Interna".
    Celda(form, "NumeroOperacion");
    Escribir(form, "NumeroOperacion", "10");
    Celda(form, "CodigoOperacion");
    EXPECT_EQ(Valor(form, "CodigoOperacion"), "ENGR");
    EXPECT_EQ(Valor(form, "UnidadMedida"), "Meses");
    EXPECT_EQ(Valor(form, "PuntoRealizacion"), "5,5");
    EXPECT_EQ(Valor(form, "TipoOperacion"), "Interna");
    Escribir(form, "CodigoRealizador", "1");
    Escribir(form, "Tiempo", "2");
    Celda(form, "Importe");
    EXPECT_EQ(Valor(form, "Importe"), "50");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoOperacion FROM PMPARTEO WHERE NumeroParte = ?", {1}), "ENGR");
    // Entry goes on: the next report waits on its first column.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form, "NumeroParte"), "2");
    EXPECT_EQ(ColumnaActual(form), 0);

    EXPECT_EQ(md->FechaUltimaRealizacion("EQ1", 10), F(2026, 6, 15));
    EXPECT_DOUBLE_EQ(md->PuntoUltimaRealizacion("EQ1", 10, "Meses"), 5.5);
    EXPECT_EQ(md->FechaPrevistaProximaRealizacion("EQ1", 10, QDateTime()), F(2026, 9, 15));
}

TEST_F(PartesOperacionesTest, ACorrectiveReportOfANoticeFinishesItButNeverCountsAsThePlanOperation)
{
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    NuevoParte(form, "Correctivo");
    Limpiar();
    Celda(form, "CodigoOperacion");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe introducir un número de aviso de avería!"});
    Limpiar();
    Escribir(form, "NumeroOperacion", "11");
    Celda(form, "CodigoOperacion");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el aviso de avería!"});
    EXPECT_EQ(ColumnaActual(form), ColumnaDe(form, "NumeroOperacion"));

    // Notice 10 shares its number with plan operation 10. The report takes
    // the notice's account and the greatest unit of the equipment's plan.
    Limpiar();
    Escribir(form, "NumeroOperacion", "10");
    Celda(form, "CodigoOperacion");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Valor(form, "DescripcionAmpliada"), "Avería de fecha: 01/06/2026\r\nFuga de aceite\r\n\r\n");
    EXPECT_EQ(form->DBMemoDescripcionAmpliada->toPlainText().left(27), "Avería de fecha: 01/06/2026");
    EXPECT_EQ(Valor(form, "UnidadMedida"), "Meses");
    EXPECT_EQ(Valor(form, "PuntoRealizacion"), "5,5");
    EXPECT_TRUE(Valor(form, "CodigoOperacion").isEmpty());
    Escribir(form, "CodigoRealizador", "1");
    Responder({"SI"});
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"C:¿Desea dar por Terminada la Avería?"});
    EXPECT_EQ(EstadoAveria(10), "Terminado");
    // The plan operation 10 is still undone: its last realisation is the
    // first use and it stays overdue.
    EXPECT_EQ(md->FechaUltimaRealizacion("EQ1", 10), F(2026, 1, 1));
    ASSERT_EQ(md->MantenimientosVencidos("EQ1").size(), 1);
    EXPECT_EQ(md->MantenimientosVencidos("EQ1").first().NumeroOperacion, 10);

    // Deleting the only corrective report of the notice makes it pending.
    Tecla(form, Qt::Key_Escape);
    ASSERT_EQ(Valor(form, "NumeroParte"), "1");
    Limpiar();
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar el registro ?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO"), "0");
    EXPECT_EQ(EstadoAveria(10), "Pendiente");
}

TEST_F(PartesOperacionesTest, AnsweringNoLeavesTheNoticeAndCtrlDeleteAsksAsTheMenuDoes)
{
    Parte(1, F(2026, 6, 2), "Correctivo", "EQ1", 10, 5, "Meses");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    // An edited corrective report asks again; "NO" leaves the notice.
    Celda(form, "Tiempo");
    form->Table1->Edit();
    form->Table1->FieldByName("Tiempo")->SetAsString("1");
    Responder({"NO"});
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"C:¿Desea dar por Terminada la Avería?"});
    EXPECT_EQ(EstadoAveria(10), "Pendiente");
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT Importe FROM PMPARTEO WHERE NumeroParte = ?", {1}), "25");

    // Ctrl+Delete while editing does nothing; browsing, it asks first.
    form->Table1->Edit();
    Limpiar();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(Mostrados().isEmpty());
    Tecla(form, Qt::Key_Escape);
    Responder({"NO"});
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar el registro ?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO"), "1");
    Responder({"SI"});
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO"), "0");
}

TEST_F(PartesOperacionesTest, EachColumnRefusesWhatDoesNotExistAndPricesTheTime)
{
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    const struct {
        const char* Ajustes; // Campo=Valor;... typed first
        const char* Campo;
        const char* Valor;
        const char* Aviso; // nullptr: accepted
    } casos[] = {
        {"", "Fecha", "", "A:La Fecha no puede estar en blanco."},
        {"", "CodigoEquipo", "EQ9", "A:¡No existe el equipo!"},
        {"", "CodigoEquipo", "eq1", nullptr},
        {"NumeroOperacion=0", "CodigoOperacion", "NOEXISTE", "A:¡No existe la operacion!"},
        {"NumeroOperacion=10", "CodigoOperacion", "NOEXISTE", nullptr},
        {"TipoOperacion=Interna", "CodigoRealizador", "9", "A:¡No existe el operario!"},
        {"TipoOperacion=Externa", "CodigoRealizador", "1", "A:¡No existe el proveedor!"},
        {"TipoOperacion=Externa", "CodigoRealizador", "7", nullptr},
        {"", "TipoMantenimiento", "Predictivo",
         "A:¡ El valor \"Predictivo\" de la columna \"T.Mantenimiento\" no es correcto !"},
        {"", "UnidadMedida", "Ciclos", "A:¡ El valor \"Ciclos\" de la columna \"Unidad\" no es correcto !"},
    };
    const QStringList filaCorrecta{"Fecha=15/06/2026",      "TipoMantenimiento=Preventivo",
                                   "CodigoEquipo=EQ1",      "NumeroOperacion=10",
                                   "CodigoOperacion=",      "UnidadMedida=Años",
                                   "TipoOperacion=Interna", "CodigoRealizador=1"};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Campo + std::string("=") + c.Valor);
        for (const QString& ajuste : filaCorrecta)
            form->Table1->FieldByName(ajuste.section(u'=', 0, 0))->SetAsString(ajuste.section(u'=', 1));
        for (const QString& ajuste : QString::fromUtf8(c.Ajustes).split(u';', Qt::SkipEmptyParts))
            form->Table1->FieldByName(ajuste.section(u'=', 0, 0))->SetAsString(ajuste.section(u'=', 1));
        Escribir(form, QString::fromUtf8(c.Campo), QString::fromUtf8(c.Valor));
        Limpiar();
        Celda(form, "Importe");
        if (c.Aviso) {
            EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)});
            EXPECT_EQ(ColumnaActual(form), ColumnaDe(form, QString::fromUtf8(c.Campo)));
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
            EXPECT_EQ(ColumnaActual(form), ColumnaDe(form, "Importe"));
        }
    }
    // The time of an internal operator at the rate: 2 hours of Ana's 25;
    // Benito has no rate and the amount stays.
    const struct {
        const char* Operario;
        const char* Importe;
    } tarifas[] = {{"1", "50"}, {"2", "12"}};
    for (const auto& t : tarifas) {
        SCOPED_TRACE(t.Operario);
        for (const QString& ajuste : filaCorrecta)
            form->Table1->FieldByName(ajuste.section(u'=', 0, 0))->SetAsString(ajuste.section(u'=', 1));
        form->Table1->FieldByName("CodigoRealizador")->SetAsString(t.Operario);
        form->Table1->FieldByName("Importe")->SetAsString("12");
        Escribir(form, "Tiempo", "2");
        Celda(form, "Importe");
        EXPECT_EQ(Valor(form, "Importe"), QString::fromUtf8(t.Importe));
    }
}

TEST_F(PartesOperacionesTest, ASaveChecksEveryColumnAndAFailedSaveKeepsTheEntryWithTheReason)
{
    Parte(5, F(2026, 6, 1), "Preventivo", "EQ1", 10, 4, "Meses");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    // Values typed in columns never left are checked at the save; the
    // column under the cursor is checked as if it were left.
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("CodigoEquipo")->SetAsString("EQ9");
    form->Table1->FieldByName("TipoOperacion")->SetAsString("Otra");
    form->Table1->FieldByName("CodigoRealizador")->SetAsString("1");
    Celda(form, "Tiempo");
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡No existe el equipo!",
                                        "A:¡Debe introducir una operacion del plan de mantenimiento del equipo!",
                                        "A:¡ El valor \"Otra\" de la columna \"Tipo\" no es correcto !"}));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form, "CodigoEquipo"), "EQ9");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO"), "1");

    // A report of the catalogue (operation 0) with everything right is
    // stored; the number another user took meanwhile moves to the next
    // free one, and the user is told.
    form->Table1->FieldByName("CodigoEquipo")->SetAsString("EQ1");
    form->Table1->FieldByName("TipoOperacion")->SetAsString("Interna");
    form->Table1->FieldByName("CodigoOperacion")->SetAsString("REVGEN");
    form->Table1->FieldByName("NumeroOperacion")->SetAsInteger(0);
    Sql(QStringLiteral("INSERT INTO PMPARTEO (NumeroParte, Fecha, TipoMantenimiento, CodigoEquipo, NumeroOperacion) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {6, F(2026, 6, 15), "Preventivo", "EQ2", 10});
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().startsWith(QLatin1String("I:"))
                && Mostrados().first().endsWith(QStringLiteral(" ha sido reasignado con el número 7")))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoOperacion FROM PMPARTEO WHERE NumeroParte = ?", {7}), "REVGEN");
    EXPECT_EQ(Consulta("SELECT CodigoEquipo FROM PMPARTEO WHERE NumeroParte = ?", {6}), "EQ2");
    // A number typed by the user over the proposed one is saved as typed:
    // a taken one is refused and the entry stays with the reason.
    form->Table1->FieldByName("NumeroParte")->SetAsInteger(6);
    form->Table1->FieldByName("CodigoEquipo")->SetAsString("EQ1");
    form->Table1->FieldByName("TipoOperacion")->SetAsString("Interna");
    form->Table1->FieldByName("CodigoRealizador")->SetAsString("1");
    form->Table1->FieldByName("CodigoOperacion")->SetAsString("REVGEN");
    form->Table1->FieldByName("NumeroOperacion")->SetAsInteger(0);
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El registro no ha sido grabado ! Motivo: ¡Ya existe el registro!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
}

TEST_F(PartesOperacionesTest, TheEquipmentMasterOpensItOnOneEquipmentAndDoubleClicksSearch)
{
    Parte(1, F(2026, 6, 1), "Preventivo", "EQ1", 10, 4, "Meses");
    Parte(2, F(2026, 6, 2), "Preventivo", "EQ2", 10, 4, "Meses");
    Parte(3, F(2026, 6, 3), "Preventivo", "EQ1", 20, 4, "Horas");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    form->FiltrarPorEquipo(QStringLiteral("EQ1"));
    QStringList numeros;
    form->Table1->RecorrerFilas([&] {
        numeros << Valor(form, "NumeroParte");
        return true;
    });
    EXPECT_EQ(numeros, (QStringList{"1", "3"}));
    EXPECT_EQ(Valor(form, "NumeroParte"), "3");
    // A code with a quote is a literal of the condition, nothing more.
    form->FiltrarPorEquipo(QStringLiteral("X' OR '1'='1"));
    EXPECT_TRUE(form->Table1->IsEmpty());
    form->FiltrarPorEquipo(QStringLiteral("EQ1"));

    // The search of the operation number: the notices or the plan of the
    // row's equipment.
    QStringList pedidas;
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaPartesPrueba({"12", "20"}, pedidas));
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("CodigoEquipo")->SetAsString("EQ1");
    Celda(form, "NumeroOperacion");
    form->BuscarDatosRejilla(form->DBGrid1);
    EXPECT_EQ(Valor(form, "NumeroOperacion"), "20");
    form->Table1->FieldByName("TipoMantenimiento")->SetAsString("Correctivo");
    form->BuscarDatosRejilla(form->DBGrid1);
    EXPECT_EQ(Valor(form, "NumeroOperacion"), "12");
    EXPECT_EQ(pedidas, (QStringList{"PMEQUIPO|CodigoEquipo='EQ1'", "AVERIA|CodigoEquipo='EQ1'"}));
}

} // namespace
