// The inspection window as the inspector drives it, opened through the
// quality module's registration with production installed as the program
// installs it: a new report and its document, the line checks, the posts
// that apply a finished report to its receipt in one transaction, the
// non-conformities of its rejected pieces, deleting a report, its listing,
// and the receipt window's button that opens it.
#include "tests/quality/InspeccionesVentanaFixture.h"

namespace tfCALIINSPTest {

TEST_F(TfCALIINSPTest, ANewReportTakesItsDocumentItsNumberSafelyAndTheLinesOfItsRange)
{
    Sql("INSERT INTO INSPECC (NumeroInforme, Estado) VALUES (57, 'Terminado')");
    auto* form = Abrir();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Inspecciones");
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table1->FieldByName("NumeroInforme")->AsInteger(), 58);
    EXPECT_EQ(form->Table1->FieldByName("PiezasContables")->AsString(), "SI");
    EXPECT_EQ(form->Table1->FieldByName("GradoAvance")->AsString(), "3");
    EXPECT_EQ(form->Table1->FieldByName("Estado")->AsString(), "Pendiente");
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), TModuloDatosModulo::Hoy().date());

    // A receipt line gives supplier, article and quantity.
    form->Table1->FieldByName("NumeroDocumento")->SetAsString("40/1");
    form->EditNumeroDocumentoExit(form->EditNumeroDocumento);
    EXPECT_EQ(form->Table1->FieldByName("CodigoCuenta")->AsInteger(), 7);
    EXPECT_EQ(form->Table1->FieldByName("CodigoArticulo")->AsString(), "X");
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("Cantidad")->AsFloat(), 10);
    EXPECT_FALSE(form->PanelProduccion->isVisible());
    // An operation of 100 pieces, 40 of them finished, proposes 60.
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion) VALUES (700, 'X', 100, 'Abierta')");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, TipoOperacion, "
        "Cantidad, CodigoGama) VALUES (700, 10, 'X', 1, 'Interna', 100, 'G1')");
    Sql("INSERT INTO PARTE (NumeroParte, CodigoOperario, Fecha, Hora, NumeroOrden, NumeroSecuencia, "
        "CodigoComponente, NumeroOperacion, CantidadTerminada, PiezasContables) "
        "VALUES (1, 5, ?, ?, 700, 10, 'X', 1, 40, 'SI')",
        {F(2026, 6, 1), QTime(8, 0)});
    form->Table1->FieldByName("NumeroDocumento")->SetAsString("OF:700/10");
    form->EditNumeroDocumentoExit(form->EditNumeroDocumento);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("Cantidad")->AsFloat(), 60);
    // The purchase-order kinds keep what a receipt line filled.
    EXPECT_EQ(form->Table1->FieldByName("CodigoArticulo")->AsString(), "X");
    Limpiar();
    form->Table1->FieldByName("NumeroDocumento")->SetAsString("41");
    form->EditNumeroDocumentoExit(form->EditNumeroDocumento);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe la Linea del Registro de Entrada!"});
    form->Table1->FieldByName("NumeroDocumento")->SetAsString("40/1");
    form->EditNumeroDocumentoExit(form->EditNumeroDocumento);

    // The ranges of the line's article are offered, the first one shown;
    // leaving it copies what the range says.
    form->EditCodigoGamaEnter(form->EditCodigoGama);
    EXPECT_EQ(form->Table1->FieldByName("CodigoGama")->AsString(), "G1");
    form->EditCodigoGamaExit(form->EditCodigoGama);
    EXPECT_EQ(form->Table1->FieldByName("NivelModificacion")->AsString(), "B");
    EXPECT_EQ(form->EditDescripcionGama->text(), "Gama uno");

    // Without inspector the report is not stored.
    Limpiar();
    form->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ Debe introducir un operario !"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);

    // Another user took 58 meanwhile: the report becomes 59 with the lines
    // of its range, "Pendiente".
    Sql("INSERT INTO INSPECC (NumeroInforme, Estado) VALUES (58, 'Terminado')");
    form->Table1->FieldByName("CodigoOperario")->SetAsInteger(5);
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoGama, CodigoArticulo, NivelModificacion FROM INSPECC "
                       "WHERE NumeroInforme = 59"),
              "40/1|G1|X|B");
    EXPECT_EQ(Consulta("SELECT Linea, LineaGamaControl, Descripcion, Estado FROM LINSPECC WHERE NumeroInforme = 59 "
                       "ORDER BY Linea"),
              "1|1|Diámetro|Pendiente\r\n2|2|Aspecto|Pendiente");
}

TEST_F(TfCALIINSPTest, ALineIsCheckedByItsRangeLineItsMeanValueAndItsVerdict)
{
    Informe(1, "40/1", {"Pendiente", "Pendiente"});
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    // A verdict outside the four words is refused.
    Limpiar();
    Linea(form, 1, "Estado", "X");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"X\" de la columna \"Estado\" no es correcto !"});
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsEdit);
    form->pbCancelar->click();
    EXPECT_EQ(Consulta("SELECT Estado FROM LINSPECC WHERE NumeroInforme = 1 AND Linea = 1"), "Pendiente");
    // An out-of-tolerance mean value is told, and the line is saved.
    Limpiar();
    Linea(form, 1, "ValorMedio", "25");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El Valor Medio no cumple con el rango de valores de las especificaciones!"});
    EXPECT_EQ(Consulta("SELECT ValorMedio FROM LINSPECC WHERE NumeroInforme = 1 AND Linea = 1"), "25");
    // "Línea GC" fills the description; a missing range line is told and
    // the line keeps its own.
    Linea(form, 2, "LineaGamaControl", "1");
    EXPECT_EQ(Consulta("SELECT LineaGamaControl, Descripcion FROM LINSPECC WHERE NumeroInforme = 1 AND Linea = 2"),
              "1|Diámetro");
    Limpiar();
    Linea(form, 2, "LineaGamaControl", "9");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe la línea en la Gama de Control!"});
    EXPECT_EQ(Consulta("SELECT LineaGamaControl, Descripcion FROM LINSPECC WHERE NumeroInforme = 1 AND Linea = 2"),
              "9|Diámetro");
    // The lookup on "Línea" offers the lines of the report's range and
    // fills "Línea GC" with the chosen one.
    struct TBusquedaLinea : IServiciosBusqueda {
        QStringList Filtros;
        std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString& Filtro,
                                                 const QString&) override
        {
            Filtros << Tabla + u':' + Filtro;
            return QStringList{"G1", "2"};
        }
    };
    auto busqueda = std::make_unique<TBusquedaLinea>();
    TBusquedaLinea* buscada = busqueda.get();
    PuertaPantallasPrueba().Busqueda = std::move(busqueda);
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    IrAColumna(form, "Linea");
    form->DBGrid1DblClick(form->Rejilla);
    EXPECT_EQ(buscada->Filtros, QStringList{"LGCNTROL:Codigo = 'G1'"});
    EXPECT_EQ(form->Table2->FieldByName("Linea")->AsInteger(), 2);
    EXPECT_EQ(form->Table2->FieldByName("LineaGamaControl")->AsInteger(), 2);
    EXPECT_EQ(form->Table2->FieldByName("Descripcion")->AsString(), "Aspecto");
    form->pbConforme->click();
    EXPECT_EQ(Consulta("SELECT LineaGamaControl, Descripcion FROM LINSPECC WHERE NumeroInforme = 1 AND Linea = 2"),
              "2|Aspecto");
}

// A countable receipt report: finishing its last line applies it once (the
// accepted pieces leave the quality warehouse), back to "Pendiente" takes
// the transfers away.
TEST_F(TfCALIINSPTest, FinishingAReceiptReportMovesItsPiecesOnceAndPendingTakesThemBack)
{
    Informe(1, "40/1", {"Aceptado", "Pendiente"});
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    Linea(form, 1, "ValorMedio", "15");
    EXPECT_EQ(Traspasos(1), "");
    Linea(form, 2, "Estado", "Aceptado");
    EXPECT_EQ(Consulta("SELECT Estado FROM INSPECC WHERE NumeroInforme = 1"), "Terminado");
    EXPECT_EQ(Traspasos(1), "ST|CAL|8\r\nET|SAL|8");
    // Another change of the finished report applies it again, once.
    Linea(form, 1, "ValorMedio", "16");
    EXPECT_EQ(Traspasos(1), "ST|CAL|8\r\nET|SAL|8");
    Linea(form, 2, "Estado", "Pendiente");
    EXPECT_EQ(Consulta("SELECT Estado FROM INSPECC WHERE NumeroInforme = 1"), "Pendiente");
    EXPECT_EQ(Traspasos(1), "");
}

TEST_F(TfCALIINSPTest, ARejectedLineOffersTheNonConformitiesOfTheReport)
{
    Informe(1, "40/1", {"No Aceptado", "Pendiente"});
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    // Without the parameter nothing is asked.
    Sql("UPDATE PARACALI SET GenerarInformesNC = 'NO'");
    calidad->Parametros->Refresh();
    Linea(form, 2, "Estado", "Aceptado");
    EXPECT_FALSE(Mostrados().join(u'\n').contains("Informe de No Conformidad"));
    Linea(form, 2, "Estado", "Pendiente");
    Sql("UPDATE PARACALI SET GenerarInformesNC = 'SI'");
    calidad->Parametros->Refresh();
    Limpiar();
    Responder({"SI"});
    Linea(form, 2, "Estado", "Aceptado");
    EXPECT_TRUE(Mostrados().contains("C:¿Desea generar un Informe de No Conformidad de la inspección?"))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM NOCONFM WHERE NumeroDocumento = 'II:1'"), "1");
}

TEST_F(TfCALIINSPTest, TheDocumentOfAStoredReportCannotChange)
{
    Informe(1, "40/1", {"Pendiente"});
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    form->Table1->Edit();
    form->Table1->FieldByName("NumeroDocumento")->SetAsString("40");
    Limpiar();
    form->pbConforme->click();
    EXPECT_TRUE(Mostrados().contains("A:¡El Número de Documento no se puede cambiar!. Debe eliminar el registro y "
                                     "crear uno nuevo."))
        << Lista(Mostrados());
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    form->pbCancelar->click();
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM INSPECC WHERE NumeroInforme = 1"), "40/1");
}

// The undoing, the post and the application are one: a step of production
// that fails takes the whole post back, the line stays in edit as typed,
// and the questions were asked before anything began.
TEST_F(TfCALIINSPTest, AFailingStepOfTheApplicationLeavesNothing)
{
    // Work order 700 makes X into the exit warehouse.
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion, CodigoAlmacen) "
        "VALUES (700, 'X', 100, 'Abierta', 'SAL')");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, TipoOperacion, "
        "Cantidad, CodigoGama) VALUES (700, 10, 'X', 1, 'Interna', 100, 'G1')");
    Sql("UPDATE PARACALI SET GenerarInformesNC = 'SI'");
    calidad->Parametros->Refresh();
    // Receipt line 40/2 was goods for operation 700/10; line 40/1 was
    // ordered on purchase-order line 9/1.
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoProveedor, CodigoArticulo, Cantidad, Destino, "
        "NumeroMovimiento) VALUES (40, 2, 7, 'X', 10, 'OF:700/10', 0)");
    Sql("UPDATE LENTRADA SET NumeroPedido = 9, LineaPedido = 1 WHERE Linea = 1");
    // An operation's report applied once: its work report, to be undone.
    Informe(9, "OF:700/10", {"Aceptado", "Pendiente"});
    auto* form = Abrir(9);
    ASSERT_TRUE(form);
    Linea(form, 2, "Estado", "Aceptado");
    ASSERT_EQ(Consulta("SELECT COUNT(*) FROM PARTE WHERE NumeroInformeInspeccion = 9"), "1")
        << Lista(Mostrados()) << MDProduccion->MotivoParte.toStdString();

    struct TCaso {
        const char* Paso;
        int Informe;
        const char* Documento;
        QStringList Estados;
        int Linea;
        const char* Campo;
        const char* Valor;
        QStringList Respuestas;
        const char* Tabla;
        const char* Evento;
        const char* Condicion; // when the database refuses it
        const char* Aviso; // the step's own warning, if it has one
    };
    const TCaso casos[] = {
        {"transfer",
         1,
         "40/1",
         {"Aceptado", "Pendiente"},
         2,
         "Estado",
         "Aceptado",
         {},
         "MOVIMTO",
         "INSERT",
         "NEW.TipoMovimiento = 'ET'",
         "¡Ha sido imposible traspasar los artículos desde el almacén de calidad!"},
        {"inspector",
         2,
         "40/1",
         {"Aceptado", "Pendiente"},
         2,
         "Estado",
         "Aceptado",
         {"5"},
         "INSPECC",
         "UPDATE",
         "NEW.CodigoOperario <> OLD.CodigoOperario",
         "¡Error grabando la cabecera de la Inspección!"},
        {"purchase order",
         3,
         "PP:9/1",
         {"Aceptado", "Pendiente"},
         2,
         "Estado",
         "Aceptado",
         {"SI"},
         "INSPECC",
         "UPDATE",
         "NEW.NumeroDocumento <> OLD.NumeroDocumento",
         "¡Error grabando la cabecera de la Inspección!"},
        {"work report",
         4,
         "OF:700/10",
         {"Aceptado", "Pendiente"},
         2,
         "Estado",
         "Aceptado",
         {},
         "PARTE",
         "INSERT",
         "NEW.NumeroInformeInspeccion = 4",
         "¡Error actualizando el parte de trabajo!"},
        {"non-conformity",
         5,
         "40/1",
         {"No Aceptado", "Pendiente"},
         2,
         "Estado",
         "Aceptado",
         {"SI"},
         "NOCONFM",
         "INSERT",
         "NEW.NumeroDocumento = 'II:5'",
         "¡No ha sido posible grabar el Informe de No Conformidad!"},
        {"state",
         6,
         "40/1",
         {"Aceptado", "Pendiente"},
         2,
         "Estado",
         "Aceptado",
         {},
         "INSPECC",
         "UPDATE",
         "NEW.Estado <> OLD.Estado",
         "¡ El estado de la inspección no ha sido asignado !"},
        {"receipt of an operation",
         7,
         "40/2",
         {"Aceptado", "Pendiente"},
         2,
         "Estado",
         "Aceptado",
         {},
         "LENTRADA",
         "UPDATE",
         "NEW.Cantidad <> OLD.Cantidad",
         "¡Ha sido imposible editar la Línea de Entrada 40/2!"},
        {"transfers taken back",
         8,
         "40/1",
         {"Aceptado", "Aceptado"},
         2,
         "Estado",
         "Pendiente",
         {},
         "MOVIMTO",
         "DELETE",
         "OLD.NumeroDocumento = 8",
         ""},
        {"undoing",
         9,
         "OF:700/10",
         {},
         1,
         "ValorMedio",
         "12",
         {},
         "PARTE",
         "DELETE",
         "OLD.NumeroInformeInspeccion = 9",
         ""},
    };
    const QString foto = "SELECT (SELECT COUNT(*) FROM PARTE) || '/' || (SELECT COUNT(*) FROM NOCONFM) || '/' || "
                         "(SELECT COUNT(*) FROM MOVIMTO)";
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Paso);
        if (!caso.Estados.isEmpty())
            Informe(caso.Informe, QLatin1String(caso.Documento), caso.Estados);
        if (caso.Informe == 2)
            Sql("UPDATE INSPECC SET CodigoOperario = 0 WHERE NumeroInforme = 2");
        if (caso.Informe == 8) {
            Sql("UPDATE INSPECC SET Estado = 'Terminado' WHERE NumeroInforme = 8");
            ASSERT_TRUE(MDProduccion->TraspasaMaterialInspeccionado(8, "40/1", 8));
        }
        form->Table1->Refresh();
        ASSERT_TRUE(form->Table1->FindKey({caso.Informe}));
        form->Table2->Refresh();
        const QString antes = Consulta(foto) + u'|'
                              + Consulta("SELECT NumeroDocumento, Estado, CodigoOperario FROM INSPECC "
                                         "WHERE NumeroInforme = ?",
                                         {caso.Informe})
                              + u'|'
                              + Consulta("SELECT Estado, ValorMedio FROM LINSPECC WHERE NumeroInforme = ? "
                                         "ORDER BY Linea",
                                         {caso.Informe})
                              + u'|' + Consulta("SELECT Cantidad FROM LENTRADA ORDER BY Linea");
        Rechazar(QLatin1String(caso.Tabla), QLatin1String(caso.Evento), QLatin1String(caso.Condicion));
        auto busqueda = std::make_unique<TBusquedaEntrada>();
        busqueda->Clave = {"40", "1"};
        TBusquedaEntrada* buscada = busqueda.get();
        PuertaPantallasPrueba().Busqueda = std::move(busqueda);
        Limpiar();
        Responder(caso.Respuestas);
        Linea(form, caso.Linea, caso.Campo, QLatin1String(caso.Valor));
        const QStringList mostrados = Mostrados();
        QuitarRechazo(QLatin1String(caso.Tabla));
        EXPECT_TRUE(mostrados.contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
            << Lista(mostrados);
        if (*caso.Aviso)
            EXPECT_TRUE(mostrados.contains(QStringLiteral("A:") + QString::fromUtf8(caso.Aviso))) << Lista(mostrados);
        EXPECT_EQ(Consulta(foto) + u'|'
                      + Consulta("SELECT NumeroDocumento, Estado, CodigoOperario FROM INSPECC "
                                 "WHERE NumeroInforme = ?",
                                 {caso.Informe})
                      + u'|'
                      + Consulta("SELECT Estado, ValorMedio FROM LINSPECC WHERE NumeroInforme = ? ORDER BY Linea",
                                 {caso.Informe})
                      + u'|' + Consulta("SELECT Cantidad FROM LENTRADA ORDER BY Linea"),
                  antes);
        // The line is still in edit with what was typed.
        EXPECT_EQ(form->Table2->State(), TDataSetState::dsEdit);
        EXPECT_EQ(form->Table2->FieldByName("Linea")->AsInteger(), caso.Linea);
        EXPECT_EQ(form->Table2->FieldByName(QLatin1String(caso.Campo))->AsString(), QLatin1String(caso.Valor));
        // The purchase-order line's receipt was chosen before anything began.
        if (caso.Informe == 3)
            EXPECT_EQ(buscada->Llamadas, QStringList{"LENTRADA"});
        form->pbCancelar->click();
        EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    }
    // Without the refusal the same post goes through.
    ASSERT_TRUE(form->Table1->FindKey({1}));
    form->Table2->Refresh();
    Limpiar();
    Linea(form, 2, "Estado", "Aceptado");
    EXPECT_EQ(Traspasos(1), "ST|CAL|8\r\nET|SAL|8") << Lista(Mostrados());
}

// A header edit of a finished report that production fails to apply again
// stays in edit with everything typed, its observations included.
TEST_F(TfCALIINSPTest, AFailedApplicationOfAHeaderEditKeepsWhatWasTyped)
{
    Informe(1, "40/1", {"Aceptado", "Aceptado"}, QStringLiteral("Terminado"));
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    form->Table1->Edit();
    form->Table1->FieldByName("Cantidad")->SetAsString("9");
    form->MemoObservaciones->setFocus();
    QTest::keyClicks(form->MemoObservaciones, QStringLiteral("Rebaba en el borde"));
    Rechazar("MOVIMTO", "INSERT", "NEW.TipoMovimiento = 'ET'");
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    QuitarRechazo("MOVIMTO");
    EXPECT_TRUE(Mostrados().contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CAST(Cantidad AS INTEGER), COALESCE(Observaciones, '') FROM INSPECC "
                       "WHERE NumeroInforme = 1"),
              "8|");
    EXPECT_EQ(Traspasos(1), "");
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(form->Table1->FieldByName("Cantidad")->AsString(), "9");
    EXPECT_EQ(form->Table1->FieldByName("Observaciones")->AsString(), "Rebaba en el borde");
    EXPECT_EQ(form->MemoObservaciones->toPlainText(), "Rebaba en el borde");
    // Posted again once the refusal is gone, all of it is stored.
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CAST(Cantidad AS INTEGER), Observaciones FROM INSPECC WHERE NumeroInforme = 1"),
              "9|Rebaba en el borde");
    // The pieces moved are the quantity as corrected.
    EXPECT_EQ(Traspasos(1), "ST|CAL|9\r\nET|SAL|9");
}

TEST_F(TfCALIINSPTest, DeletingAReceiptReportAsksAndTakesEverythingWithIt)
{
    Informe(1, "40/1", {"Aceptado", "Pendiente"});
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    Linea(form, 2, "Estado", "Aceptado");
    ASSERT_EQ(Traspasos(1), "ST|CAL|8\r\nET|SAL|8");
    Sql("INSERT INTO NOCONFM (NumeroInforme, NumeroDocumento) VALUES (3, 'II:1')");
    // "NO" to the receipt's question keeps it.
    Limpiar();
    Responder({"SI", "NO"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Mostrados(), (QStringList{"C:¿Está seguro de querer eliminar el registro y todas sus líneas?",
                                        "C:El informe de inspección afecta a un registro de entrada. Es posible "
                                        "que tenga que revisarlo posteriormente. ¿Desea continuar?"}));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC"), "1");
    Responder({"SI", "SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LINSPECC"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM NOCONFM"), "0");
    EXPECT_EQ(Traspasos(1), "");
}

TEST_F(TfCALIINSPTest, ADemeritDescriptionKeepsItsWidth)
{
    auto* form = Abrir();
    ASSERT_TRUE(form);
    form->Demerito->Append();
    form->Demerito->FieldByName("Codigo")->SetAsInteger(1);
    try {
        form->Demerito->FieldByName("Descripcion")->SetAsString(QString(41, u'd'));
        ADD_FAILURE() << "a 41-character description was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "¡El valor del campo Descripcion supera los 40 caracteres!");
    }
    form->Demerito->FieldByName("Descripcion")->SetAsString(QString(40, u'd'));
    form->Demerito->FieldByName("Puntos")->SetAsInteger(30);
    form->Demerito->Post();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM DEMERITO"), QString(40, u'd'));
}

TEST_F(TfCALIINSPTest, ThePrintButtonChecksTheListingsRightAndPresetsIt)
{
    TModuloDatos::RegistrarClaseFormulario("TfCALILINS", [] { return new TListadoSustituto("TfCALILINS"); });
    Informe(4, "OF:700/10", {"Pendiente"});
    Informe(5, "40/1", {"Pendiente"});
    auto* form = Abrir(4);
    ASSERT_TRUE(form);
    form->pbImprimir->click();
    EXPECT_EQ(Recibido().value("TfCALILINS"), (QStringList{"4", "4", "", "zzzzzzzzzzzzzzzzzzzz", "OF"}));
    ASSERT_TRUE(form->Table1->FindKey({5}));
    form->pbImprimir->click();
    EXPECT_EQ(Recibido().value("TfCALILINS"), (QStringList{"5", "5", "", "zzzzzzzzzzzzzzzzzzzz", "Recepcion"}));
    // Without the right to the listing nothing opens.
    Recibido().clear();
    SqlGeneral("UPDATE USUARIO SET ProgramasNoAccesibles = 'Listado de Informes de Inspección'");
    form->pbImprimir->click();
    EXPECT_FALSE(Recibido().contains("TfCALILINS"));
}

// The receipt window's inspection button opens this window, registered as
// the program registers it, on the receipt line's report.
TEST_F(TfCALIINSPTest, TheReceiptWindowOpensTheReportOfItsLine)
{
    RegistrarRecepciones();
    Informe(3, "40/1", {"Pendiente"});
    Informe(2, "99", {"Pendiente"});
    QWidget* w = nullptr;
    modulo->LlamarPrograma(QStringLiteral("TfCCOMRECE"), w, QStringLiteral("fCCOMRECE"), QString());
    QCoreApplication::processEvents();
    auto* recepcion = qobject_cast<TfCCOMRECE*>(w);
    ASSERT_TRUE(recepcion);
    recepcion->Table1->Refresh();
    ASSERT_TRUE(recepcion->Table1->FindKey({40}));
    recepcion->Table2->Refresh();
    ASSERT_TRUE(recepcion->Table2->FindKey({40, 1}));
    recepcion->pbAccederA_InformeInspeccion->click();
    QCoreApplication::processEvents();
    TfCALIINSP* form = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* f = qobject_cast<TfCALIINSP*>(sub->widget()))
            form = f;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Table1->FieldByName("NumeroInforme")->AsInteger(), 3);
    EXPECT_EQ(form->Table2->FieldByName("NumeroInforme")->AsInteger(), 3);
}

// Duplicating a report: refused while editing; the copy takes the number
// given (not the last report's place), today, no quantities and the new
// document, with the lines of the original.
TEST_F(TfCALIINSPTest, DuplicatingAReportCopiesItUnderTheNumberGiven)
{
    Informe(1, "40/1", {"Aceptado", "Pendiente"});
    Informe(5, "40/1", {"Pendiente"});
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    form->Table1->Edit();
    Limpiar();
    form->pbDuplicar->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe finalizar la edición previamente!"});
    form->pbCancelar->click();
    // An empty document ends it.
    Responder({""});
    form->pbDuplicar->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC"), "2");
    Limpiar();
    Responder({"40", "3"});
    form->pbDuplicar->click();
    EXPECT_EQ(form->Table1->FieldByName("NumeroInforme")->AsInteger(), 3) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, Cantidad, CantidadDefectuosas, CodigoGama FROM INSPECC "
                       "WHERE NumeroInforme = 3"),
              "40|0|0|G1");
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), TModuloDatosModulo::Hoy().date());
    EXPECT_EQ(Consulta("SELECT Linea, Estado FROM LINSPECC WHERE NumeroInforme = 3 ORDER BY Linea"),
              "1|Aceptado\r\n2|Pendiente");
    // The original and the last report are left as they were.
    EXPECT_EQ(Consulta("SELECT NumeroInforme, NumeroDocumento, Cantidad FROM INSPECC WHERE NumeroInforme <> 3 "
                       "ORDER BY NumeroInforme"),
              "1|40/1|8\r\n5|40/1|8");
}

// Completing a report accepts its open lines and applies it once, the
// inspector asked first when it has none.
TEST_F(TfCALIINSPTest, CompletingAReportAcceptsItsOpenLinesAndAppliesItOnce)
{
    Informe(1, "40/1", {"Pendiente", "Retenido", "No Aceptado"});
    Sql("UPDATE INSPECC SET CodigoOperario = 0");
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    Responder({"NO"});
    form->pbCumplimentar->click();
    EXPECT_EQ(Consulta("SELECT Estado FROM LINSPECC WHERE NumeroInforme = 1 ORDER BY Linea"),
              "Pendiente\r\nRetenido\r\nNo Aceptado");
    Limpiar();
    Responder({"SI", "5"});
    form->pbCumplimentar->click();
    EXPECT_EQ(Mostrados(), (QStringList{"C:¿Realmente desea cumplimentar automáticamente el informe?",
                                        "P:Introduzca el Código de Operario: "}));
    EXPECT_EQ(Consulta("SELECT Estado FROM LINSPECC WHERE NumeroInforme = 1 ORDER BY Linea"),
              "Aceptado\r\nAceptado\r\nNo Aceptado");
    EXPECT_EQ(Consulta("SELECT Estado, CodigoOperario FROM INSPECC WHERE NumeroInforme = 1"), "Terminado|5");
    EXPECT_EQ(Traspasos(1), "ST|CAL|8\r\nET|SAL|8");
    EXPECT_EQ(form->Table2->FieldByName("Estado")->AsString(), "Aceptado");
    // A step that fails leaves the lines open.
    Sql("UPDATE LINSPECC SET Estado = 'Pendiente' WHERE NumeroInforme = 1 AND Linea = 1");
    Rechazar("MOVIMTO", "INSERT", "NEW.TipoMovimiento = 'ET'");
    Responder({"SI"});
    form->pbCumplimentar->click();
    QuitarRechazo("MOVIMTO");
    EXPECT_EQ(Consulta("SELECT Estado FROM LINSPECC WHERE NumeroInforme = 1 ORDER BY Linea"),
              "Pendiente\r\nAceptado\r\nNo Aceptado");
    EXPECT_EQ(Traspasos(1), "ST|CAL|8\r\nET|SAL|8");
}

// The buttons to the report's non-conformities and control range open
// those windows on them, or say there are none and close them again.
TEST_F(TfCALIINSPTest, TheNonConformityAndRangeButtonsOpenTheirWindowsOnTheReport)
{
    auto abierta = [&](const char* Clase) -> QWidget* {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->inherits(Clase))
                return sub->widget();
        return nullptr;
    };
    Informe(1, "40/1", {"Pendiente"});
    Informe(2, "40/1", {"Pendiente"});
    Sql("UPDATE INSPECC SET CodigoGama = 'NOHAY' WHERE NumeroInforme = 2");
    Sql("INSERT INTO NOCONFM (NumeroInforme, NumeroDocumento, Situacion) VALUES (4, 'II:2', 'No Resuelto'), "
        "(6, 'II:1', 'No Resuelto'), (9, 'II:1', 'No Resuelto')");
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    form->pbNoConformidades->click();
    Procesar();
    auto* nc = qobject_cast<TfCALINCON*>(abierta("TfCALINCON"));
    ASSERT_TRUE(nc);
    EXPECT_EQ(nc->Table1->FieldByName("NumeroInforme")->AsInteger(), 6);
    form->pbGamaControl->click();
    Procesar();
    auto* gama = qobject_cast<TfCALIGAMA*>(abierta("TfCALIGAMA"));
    ASSERT_TRUE(gama);
    EXPECT_EQ(gama->Table1->FieldByName("Codigo")->AsString(), "G1");
    modulo->CerrarForm(nc, QStringLiteral("Delay=0"));
    modulo->CerrarForm(gama, QStringLiteral("Delay=0"));
    Procesar();
    // Report 3 has no non-conformity; report 2's range does not exist.
    Informe(3, "40/1", {"Pendiente"});
    form->Table1->Refresh();
    ASSERT_TRUE(form->Table1->FindKey({3}));
    Limpiar();
    form->pbNoConformidades->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:El informe no tiene documentos de No Conformidad asociados"});
    EXPECT_FALSE(abierta("TfCALINCON"));
    ASSERT_TRUE(form->Table1->FindKey({2}));
    Limpiar();
    form->pbGamaControl->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe la Gama de Control!"});
    EXPECT_FALSE(abierta("TfCALIGAMA"));
}

// Ctrl+B: the report of the receipt line chosen, else of the whole
// receipt, else the window says it found none.
TEST_F(TfCALIINSPTest, CtrlBFindsTheReportOfAReceiptLine)
{
    Informe(1, "40", {"Pendiente"});
    Informe(2, "40/1", {"Pendiente"});
    Informe(3, "41/1", {"Pendiente"});
    auto* form = Abrir(3);
    ASSERT_TRUE(form);
    auto busqueda = std::make_unique<TBusquedaEntrada>();
    TBusquedaEntrada* buscada = busqueda.get();
    PuertaPantallasPrueba().Busqueda = std::move(busqueda);
    struct TCaso {
        QStringList Clave;
        int Informe;
        const char* Aviso;
    } casos[] = {{{"40", "1"}, 2, ""},
                 {{"40", "2"}, 1, ""},
                 {{"42", "1"}, 1, "A:¡No se ha encontrado el informe!"},
                 {{}, 1, ""}};
    for (const TCaso& c : casos) {
        buscada->Clave = c.Clave;
        Limpiar();
        Tecla(form, Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(form->Table1->FieldByName("NumeroInforme")->AsInteger(), c.Informe) << Lista(c.Clave);
        EXPECT_EQ(Mostrados(), *c.Aviso ? QStringList{QString::fromUtf8(c.Aviso)} : QStringList()) << Lista(c.Clave);
    }
    EXPECT_EQ(buscada->Llamadas.size(), 4);
}

// The multiple deletion warns about receipts once and takes each report
// with its lines, transfers and non-conformities, asking nothing per report.
TEST_F(TfCALIINSPTest, TheMultipleDeletionTakesEachReportWithEverythingItHolds)
{
    Informe(1, "40/1", {"Aceptado", "Pendiente"});
    Informe(2, "40/1", {"Pendiente"});
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    Linea(form, 2, "Estado", "Aceptado");
    ASSERT_EQ(Traspasos(1), "ST|CAL|8\r\nET|SAL|8");
    Sql("INSERT INTO NOCONFM (NumeroInforme, NumeroDocumento) VALUES (3, 'II:1'), (4, 'II:2')");
    Limpiar();
    Responder({"SI", "SI", "SI"});
    form->EliminacionMultiple1Click();
    EXPECT_TRUE(Mostrados().contains("C:Los informes podrían afectar a registros de entrada. Es posible que tenga "
                                     "que revisarlos posteriormente. ¿Desea continuar en cualquier caso?"))
        << Lista(Mostrados());
    EXPECT_FALSE(Mostrados().join(u'\n').contains("El informe de inspección afecta")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC") + Consulta("SELECT COUNT(*) FROM LINSPECC")
                  + Consulta("SELECT COUNT(*) FROM NOCONFM"),
              "000");
    EXPECT_EQ(Traspasos(1), "");
}

// Deleting a report while the program has a transaction open: the report
// goes with its lines under a savepoint of it; a step that fails takes back
// the savepoint alone, never leaving the report without its lines, and the
// open transaction goes on.
TEST_F(TfCALIINSPTest, DeletingInsideAnOpenTransactionUsesASavepoint)
{
    Informe(1, "OF:700/10", {"Pendiente"});
    Informe(2, "OF:700/10", {"Pendiente"});
    Sql("INSERT INTO NOCONFM (NumeroInforme, NumeroDocumento) VALUES (3, 'II:1'), (4, 'II:2')");
    auto* form = Abrir(1);
    ASSERT_TRUE(form);
    ASSERT_TRUE(inic->IniciarTransaccion());
    Rechazar("NOCONFM", "DELETE", "OLD.NumeroDocumento = 'II:1'");
    Limpiar();
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    QuitarRechazo("NOCONFM");
    EXPECT_TRUE(Mostrados().contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LINSPECC WHERE NumeroInforme = 1"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC WHERE NumeroInforme = 1"), "1");
    ASSERT_TRUE(form->Table1->FindKey({2}));
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC WHERE NumeroInforme = 2")
                  + Consulta("SELECT COUNT(*) FROM LINSPECC WHERE NumeroInforme = 2")
                  + Consulta("SELECT COUNT(*) FROM NOCONFM WHERE NumeroDocumento = 'II:2'"),
              "000");
    // The deletions are the open transaction's: taken back with it.
    ASSERT_TRUE(inic->FinalizarTransaccionSinCambiosSinConfirmar());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC") + Consulta("SELECT COUNT(*) FROM LINSPECC")
                  + Consulta("SELECT COUNT(*) FROM NOCONFM"),
              "222");
}

// A non-conformity report takes an article by its EAN code or drawing
// number through the warehouse, as the program installs it.
TEST_F(TfCALIINSPTest, ANonConformityTakesAnArticleByItsOtherCodes)
{
    RegistrarModulosPrograma();
    PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
    Sql("UPDATE ARTICULO SET CodigoEAN = '8412345678905', NumeroPlano = 'PL-7' WHERE Codigo = 'X'");
    QWidget* w = nullptr;
    modulo->LlamarPrograma(QStringLiteral("TfCALINCON"), w, QStringLiteral("fCALINCON"), QString());
    QCoreApplication::processEvents();
    auto* nc = qobject_cast<TfCALINCON*>(w);
    ASSERT_TRUE(nc);
    for (const char* codigo : {"8412345678905", "PL-7", "NOHAY"}) {
        Tecla(nc, Qt::Key_F5);
        ASSERT_EQ(nc->Table1->State(), TDataSetState::dsInsert) << codigo;
        nc->Table1->FieldByName("CodigoArticulo")->SetAsString(QLatin1String(codigo));
        Limpiar();
        nc->pbConforme->click();
        if (QLatin1String(codigo) == QLatin1String("NOHAY")) {
            EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el Artículo!"});
            nc->pbCancelar->click();
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        }
    }
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM NOCONFM ORDER BY NumeroInforme"), "X\r\nX");
}

} // namespace tfCALIINSPTest
