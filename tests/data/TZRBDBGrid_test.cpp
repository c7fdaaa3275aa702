// The paging grid on a keyed table of a few thousand rows with small
// blocks, on the engine of the run: it opens on its first page reading one
// block, jumps to the last row and back by key, scrolls across block
// borders keeping its current row, places its thumb by the table's
// position, and exports its visible columns to CSV and to a workbook
// (every row, the table left in block mode on the same row).
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "tests/data/ContextoDatosPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>

using fw::db::TColumnKind;
using fw::dataset::TDataSetState;

namespace {

constexpr int kFilasPruebaRejilla = 3000;

} // namespace

class RejillaPaginada : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE MOVI (Serie " + Tipo(TColumnKind::Text, 2) + " NOT NULL, Numero "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Texto " + Tipo(TColumnKind::Text, 40) + ", Importe "
                 + Tipo(TColumnKind::Decimal, 12, 2) + ", Fecha " + Tipo(TColumnKind::DateTime) + ", HoraInicio "
                 + Tipo(TColumnKind::DateTime) + ", Notas " + Tipo(TColumnKind::Memo) + ", Foto "
                 + Tipo(TColumnKind::Blob) + ", CONSTRAINT MOVI_Clave1 PRIMARY KEY (Serie, Numero))");
        // Series A holds 1..1500, series B 1501..3000: the key's two fields
        // both take part in the order.
        Ejecutar("INSERT INTO MOVI (Serie, Numero, Texto, Importe) "
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                 + QString::number(kFilasPruebaRejilla)
                 + ") SELECT CASE WHEN i <= 1500 THEN 'A' ELSE 'B' END, i, 'Fila ' || CAST(i AS VARCHAR(10)), "
                   "i * 1.5 FROM n");
        Ejecutar("UPDATE MOVI SET Texto = ?, Fecha = ?, HoraInicio = ?, Notas = ? WHERE Numero = 1",
                 {QStringLiteral("a;b"), QDateTime(QDate(2026, 3, 9), QTime(0, 0)),
                  QDateTime(QDate(1899, 12, 30), QTime(7, 45, 10)), QStringLiteral("uno\r\ndos<ULTIMALINEA>")});
        Ejecutar("UPDATE MOVI SET Texto = ? WHERE Numero = 2", {QStringLiteral("di \"hola\"")});

        formulario = std::make_unique<QWidget>();
        formulario->resize(600, 400);
        tabla = new TZRBTable(formulario.get());
        tabla->setObjectName("Table1");
        tabla->SetConnection(servicios->Database());
        tabla->SetTableName("MOVI");
        tabla->NumRegistrosBloqueInicial = "50";
        tabla->NumRegistrosBloqueContiguo = "100";
        tabla->Traza = true;
        fuente = new TZRBDataSource(formulario.get());
        fuente->SetDataSet(tabla);
        rejilla = new TZRBDBGrid(formulario.get());
        rejilla->setObjectName("DBGrid1");
        rejilla->setGeometry(0, 0, 600, 300);
        rejilla->SetDataSource(fuente);
        rejilla->Loaded();
        formulario->show();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        formulario.reset();
        ModuloDatosPrueba::TearDown();
    }

    void Tecla(int Key, Qt::KeyboardModifiers Mod = Qt::NoModifier)
    {
        QKeyEvent evento(QEvent::KeyPress, Key, Mod);
        QCoreApplication::sendEvent(rejilla, &evento);
    }
    int Columna(const QString& Nombre) const
    {
        for (int i = 0; i < rejilla->model()->columnCount(); ++i)
            if (rejilla->CampoDeColumna(i)->FieldName().compare(Nombre, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The number shown on the grid's current row and the table's own.
    int NumeroEnRejilla() const
    {
        return rejilla->model()->index(rejilla->FilaActual(), Columna("Numero")).data().toInt();
    }
    int Numero() const { return tabla->FieldByName("Numero")->AsInteger(); }
    int Thumb() const { return rejilla->verticalScrollBar()->value(); }
    // The statements that read rows of MOVI.
    QStringList Lecturas() const
    {
        QStringList r;
        for (const QString& s : tabla->SentenciasEnviadas)
            if (s.startsWith("SELECT", Qt::CaseInsensitive) && !s.contains("COUNT(", Qt::CaseInsensitive))
                r << s;
        return r;
    }
    static QByteArray LeerBytes(const QString& Ruta)
    {
        QFile f(Ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QWidget> formulario;
    TZRBTable* tabla = nullptr;
    TZRBDataSource* fuente = nullptr;
    TZRBDBGrid* rejilla = nullptr;
    QTemporaryDir dir;
};

TEST_F(RejillaPaginada, AbreEnSuPrimeraPaginaYSaltaALaUltimaSinLeerLaTabla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    tabla->Open();
    const int filas = rejilla->FilasVisibles();
    ASSERT_GT(filas, 3);
    EXPECT_EQ(rejilla->model()->rowCount(), filas);
    EXPECT_EQ(rejilla->FilaActual(), 0);
    EXPECT_EQ(NumeroEnRejilla(), 1);
    EXPECT_EQ(Thumb(), rejilla->verticalScrollBar()->minimum());
    EXPECT_EQ(fuente->MyGrid(), rejilla);
    // One block of 50 rows read, by key and never by offset.
    ASSERT_EQ(Lecturas().size(), 1) << Lecturas().join("\n").toStdString();
    EXPECT_TRUE(Lecturas().first().contains("LIMIT 50", Qt::CaseInsensitive));

    Tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Numero(), kFilasPruebaRejilla);
    EXPECT_EQ(NumeroEnRejilla(), kFilasPruebaRejilla);
    EXPECT_EQ(rejilla->FilaActual(), filas - 1);
    EXPECT_EQ(Thumb(), rejilla->verticalScrollBar()->maximum());
    ASSERT_EQ(Lecturas().size(), 2);
    EXPECT_TRUE(Lecturas().last().contains("DESC", Qt::CaseInsensitive));
    EXPECT_TRUE(Lecturas().last().contains("LIMIT 50", Qt::CaseInsensitive));

    Tecla(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Numero(), 1);
    EXPECT_EQ(Thumb(), rejilla->verticalScrollBar()->minimum());
    for (const QString& s : Lecturas()) {
        EXPECT_FALSE(s.contains("OFFSET", Qt::CaseInsensitive)) << s.toStdString();
        EXPECT_TRUE(s.contains("LIMIT", Qt::CaseInsensitive)) << s.toStdString();
    }
}

TEST_F(RejillaPaginada, CruzaBordesDeBloqueConservandoLaFilaActual)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    tabla->Open();
    // 120 rows down by the arrow: past the first block of 50 and into the
    // second block read after it.
    for (int i = 0; i < 120; ++i)
        Tecla(Qt::Key_Down);
    EXPECT_EQ(Numero(), 121);
    EXPECT_EQ(NumeroEnRejilla(), 121);
    EXPECT_EQ(rejilla->FilaActual(), rejilla->FilasVisibles() - 1);
    EXPECT_EQ(Thumb(), rejilla->verticalScrollBar()->maximum() / 2);
    const int lecturas = static_cast<int>(Lecturas().size());
    EXPECT_GE(lecturas, 2);
    EXPECT_LE(lecturas, 4) << Lecturas().join("\n").toStdString();
    EXPECT_TRUE(Lecturas().last().contains(">")) << Lecturas().last().toStdString();

    // The scroll bar's line steps are the table's own moves.
    rejilla->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Numero(), 122);
    EXPECT_EQ(Thumb(), rejilla->verticalScrollBar()->maximum() / 2);
    EXPECT_EQ(rejilla->rowAt(1), 0); // the view's rows never scroll by the bar
    rejilla->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Numero(), 121);

    // Across the border between series A and B and back by pages.
    const int pagina = rejilla->FilasVisibles();
    tabla->Locate("Serie;Numero", QVariantList{"A", 1495});
    Tecla(Qt::Key_PageDown);
    EXPECT_EQ(Numero(), 1495 + pagina);
    EXPECT_EQ(NumeroEnRejilla(), Numero());
    Tecla(Qt::Key_PageUp);
    EXPECT_EQ(Numero(), 1495);
    EXPECT_EQ(NumeroEnRejilla(), 1495);

    // The last row: in a grid that cannot add rows Down stays on it; in
    // one that can, Down starts a new row below it, and Up drops that row
    // and stands on the last row again.
    tabla->Last();
    rejilla->ReadOnly = true;
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Numero(), kFilasPruebaRejilla);
    EXPECT_EQ(tabla->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Thumb(), rejilla->verticalScrollBar()->maximum());
    rejilla->ReadOnly = false;
    Tecla(Qt::Key_Down);
    EXPECT_EQ(tabla->State(), TDataSetState::dsInsert);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(tabla->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Numero(), kFilasPruebaRejilla);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Numero(), kFilasPruebaRejilla - 1);
    EXPECT_EQ(NumeroEnRejilla(), kFilasPruebaRejilla - 1);
    for (const QString& s : Lecturas())
        EXPECT_FALSE(s.contains("OFFSET", Qt::CaseInsensitive)) << s.toStdString();
}

// The thumb released near an end jumps to that end; elsewhere it pages.
TEST_F(RejillaPaginada, ElThumbSoltadoCercaDeUnExtremoSaltaAEl)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        int Maximo, Posicion;
        int Esperado; // 0: first row, -1: last row, otherwise a move within the rows
    };
    const QList<Caso> casos{{100, 71, -1}, {100, 70, 2}, {100, 10, 0}, {100, 11, 2},
                            {15, 10, -1},  {8, 5, -1},   {8, 4, 2},    {100, 40, 2}};
    tabla->Open();
    for (const Caso& c : casos) {
        rejilla->SetMaximoScroll(c.Maximo);
        ASSERT_EQ(rejilla->verticalScrollBar()->maximum(), c.Maximo);
        tabla->Locate("Serie;Numero", QVariantList{"A", 500});
        rejilla->Mensaje_VScroll(TCodigoScroll::ThumbPosition, c.Posicion);
        if (c.Esperado == 0)
            EXPECT_EQ(Numero(), 1) << c.Maximo << " " << c.Posicion;
        else if (c.Esperado == -1)
            EXPECT_EQ(Numero(), kFilasPruebaRejilla) << c.Maximo << " " << c.Posicion;
        else
            EXPECT_TRUE(Numero() > 1 && Numero() < kFilasPruebaRejilla) << c.Maximo << " " << c.Posicion;
    }
}

TEST_F(RejillaPaginada, ExportaACSVTodasLasFilasYVuelveAlModoPorBloques)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    tabla->Open();
    tabla->Locate("Serie;Numero", QVariantList{"A", 20});
    const QString marca = tabla->BookMark();
    tabla->SentenciasEnviadas.clear();

    const QString ruta = dir.filePath("movi.csv");
    ASSERT_TRUE(rejilla->ExportarAExcel(ruta, "SinDialogo;FormatoCSV"));
    const QByteArray bytes = LeerBytes(ruta);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8, marked
    const QString texto = QString::fromUtf8(bytes.mid(3));
    QStringList lineas = texto.split("\r\n");
    // Titles, then every row; the binary column is not exported.
    EXPECT_EQ(lineas.first().toLower(), "serie;numero;texto;importe;fecha;horainicio;notas");
    const QString memo = tabla->FieldByName("Notas")->DataType() == TColumnKind::Memo
                             ? "\"uno\ndos\""
                             // a text column keeps its line break (the catalog
                             // may not tell a memo from a text)
                             : "\"uno\r\ndos<ULTIMALINEA>\"";
    EXPECT_TRUE(texto.contains("\r\nA;1;\"a;b\";1,5;09/03/2026;07:45:10;" + memo + "\r\n"))
        << texto.left(200).toStdString();
    lineas.removeIf([](const QString& l) { return !l.startsWith("A;") && !l.startsWith("B;"); });
    ASSERT_EQ(lineas.size(), kFilasPruebaRejilla);
    EXPECT_EQ(lineas.at(1), "A;2;\"di \"\"hola\"\"\";3;;;");
    EXPECT_EQ(lineas.last(), "B;3000;Fila 3000;4500;;;");
    EXPECT_TRUE(texto.endsWith("\r\n"));

    // Read whole for the export, then back to blocks on the same row.
    const QStringList lecturas = Lecturas();
    EXPECT_TRUE(std::any_of(lecturas.begin(), lecturas.end(),
                            [](const QString& l) { return !l.contains("LIMIT", Qt::CaseInsensitive); }));
    EXPECT_NE(tabla->NumRegistrosBloque(), "100 PERCENT");
    EXPECT_FALSE(tabla->Mostrar100Percent);
    EXPECT_EQ(tabla->BookMark(), marca);
    EXPECT_EQ(NumeroEnRejilla(), 20);
}

TEST_F(RejillaPaginada, ExportaUnLibroXlsxDesdeElMenuConElDialogo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    tabla->Open();
    QString titulo, propuesto;
    int filtroPropuesto = 0;
    const QString ruta = dir.filePath("movi");
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString& t, const QString&, QString& archivo,
                                                          int& filtro) {
        titulo = t;
        propuesto = archivo;
        filtroPropuesto = filtro;
        archivo = ruta; // no extension: the workbook's is added
        return true;
    };
    QMenu* menu = rejilla->PopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "Exportar a Excel");
    EXPECT_EQ(menu->actions().at(1)->text(), "Preguntar a la IA");
    Mensajes().PresetAnswers({"NO"}); // do not open the file afterwards
    menu->actions().at(0)->trigger();

    EXPECT_EQ(titulo, "Introducir el Nombre del Fichero de exportación");
    EXPECT_EQ(propuesto, "DBGrid1.xlsx");
    EXPECT_EQ(filtroPropuesto, 1);
    const QByteArray zip = LeerBytes(ruta + ".xlsx");
    EXPECT_TRUE(zip.startsWith("PK\x03\x04"));
    EXPECT_TRUE(zip.contains("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(zip.contains("xl/workbook.xml"));
    ASSERT_FALSE(Mensajes().Shown.isEmpty());
    EXPECT_EQ(Mensajes().Shown.last().Texto,
              "El resultado ha sido guardado en " + ruta + ".xlsx. Desea abrir el archivo y visualizar su contenido?");

    // The same name again: the answer "No" to replacing it writes nothing.
    Mensajes().ClearShown();
    Mensajes().PresetAnswers({"NO"});
    EXPECT_FALSE(rejilla->ExportarAExcel(ruta + ".xlsx", QString()));
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown.first().Texto, "El archivo ya existe. Desea reemplazarlo?");
}

TEST_F(RejillaPaginada, ElLibroXlsxGuardaCadaValorConSuTipo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    tabla->Open();
    const QString ruta = dir.filePath("tipos.xlsx");
    ASSERT_TRUE(rejilla->ExportarAExcel(ruta, "SinDialogo"));
    QProcess unzip;
    unzip.start("unzip", {"-p", ruta, "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    const QString hoja = QString::fromUtf8(unzip.readAllStandardOutput());
    // Titles in row 1; the first record in row 2: texts, numbers, the date
    // and the time of day as the workbook's own values.
    EXPECT_TRUE(hoja.contains("<c r=\"A2\" t=\"inlineStr\"><is><t>A</t></is></c><c r=\"B2\"><v>1</v></c>"))
        << hoja.left(1500).toStdString();
    EXPECT_TRUE(hoja.contains("<c r=\"D2\"><v>1.5</v></c>"));
    EXPECT_TRUE(hoja.contains("<c r=\"E2\" s=\"1\"><v>46090</v></c>"));
    EXPECT_TRUE(hoja.contains("<c r=\"F2\" s=\"2\"><v>0.32303240740740"));
    // An empty date leaves its cell out; the last record is in row 3001.
    EXPECT_TRUE(hoja.contains("<c r=\"D3\"><v>3</v></c></row>"));
    EXPECT_TRUE(hoja.contains("<c r=\"B3001\"><v>3000</v></c>"));
}

TEST_F(RejillaPaginada, AvisaCuandoNoHayNadaQueExportar)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [](QWidget*, const QString&, const QString&, QString&, int&) {
        ADD_FAILURE() << "no dialog expected";
        return false;
    };
    EXPECT_FALSE(rejilla->ExportarAExcel(dir.filePath("x.csv"), QString()));
    tabla->Open();
    // Only the binary column left visible.
    QString visibilidad;
    for (const fw::dataset::TField* campo : tabla->Fields())
        visibilidad += campo->FieldName().compare("Foto", Qt::CaseInsensitive) == 0 ? "-1;" : "0;";
    rejilla->SetVisibilidadColumnas(visibilidad);
    EXPECT_EQ(rejilla->VisibilidadColumnas(), visibilidad);
    EXPECT_EQ(rejilla->NumeroColumnasExportables(), 0);
    EXPECT_FALSE(rejilla->ExportarAExcel(dir.filePath("x.csv"), QString()));
    EXPECT_FALSE(rejilla->ExportarAExcel(dir.filePath("x.csv"), "SINDIALOGO"));
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_EQ(Mensajes().Shown.at(0).Texto, "La tabla o consulta debe estar activada previamente.");
    EXPECT_EQ(Mensajes().Shown.at(1).Texto, "No hay columnas visibles para exportar.");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.csv")));
}

TEST_F(RejillaPaginada, PreguntaALaIAConUnLibroTemporalQueLuegoBorra)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    tabla->Open();
    rejilla->PreguntarIAGrid(); // no assistant yet: nothing happens
    QString archivo, parametros;
    bool existia = false;
    PuertaPantallasPrueba().OnPreguntarIA = [&](const QString& a, const QString& p, QString& respuesta) {
        archivo = a;
        parametros = p;
        existia = QFile::exists(a);
        respuesta = "visto";
        return true;
    };
    rejilla->PopupMenu()->actions().at(1)->trigger();
    EXPECT_TRUE(archivo.endsWith("/DBGrid1_IA.xlsx")) << archivo.toStdString();
    EXPECT_EQ(parametros, "Origen:TZRBDBGrid");
    EXPECT_TRUE(existia);
    EXPECT_FALSE(QFile::exists(archivo));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(RejillaPaginada, MultiSeleccionLeeLaTablaEnteraEnLaMismaFila)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    tabla->Open();
    tabla->Locate("Serie;Numero", QVariantList{"B", 1600});
    rejilla->SetMultiSeleccion(true);
    EXPECT_EQ(tabla->NumRegistrosBloque(), "100 PERCENT");
    EXPECT_EQ(Numero(), 1600);
    EXPECT_EQ(NumeroEnRejilla(), 1600);
}

TEST_F(RejillaPaginada, AlturaDeFilaYMenuPropioDelFormulario)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_EQ(rejilla->CustomRowHeight(), 20);
    rejilla->SetUseCustomRowHeight(true);
    EXPECT_EQ(rejilla->verticalHeader()->defaultSectionSize(), 20);
    rejilla->SetCustomRowHeight(8); // refused
    EXPECT_EQ(rejilla->CustomRowHeight(), 20);
    rejilla->SetCustomRowHeight(30);
    EXPECT_EQ(rejilla->verticalHeader()->defaultSectionSize(), 30);
    tabla->Open();
    EXPECT_EQ(rejilla->model()->rowCount(), rejilla->viewport()->height() / 30);

    // A grid with a menu of its own: the two items first, then a separator.
    auto* otra = new TZRBDBGrid(formulario.get());
    auto* menu = new QMenu(formulario.get());
    menu->addAction("Uno");
    otra->SetPopupMenu(menu);
    otra->Loaded();
    otra->Loaded();
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().at(0)->text(), "Exportar a Excel");
    EXPECT_TRUE(menu->actions().at(2)->isSeparator());
    EXPECT_EQ(menu->actions().at(3)->text(), "Uno");
    EXPECT_EQ(TZRBDBGridPopupHandler::RejillaDeItem(menu->actions().at(0)), otra);
}

// A million rows: the grid opens on its first page and jumps to the last
// row reading one block each time; nothing counts or reads the table.
TEST_F(RejillaPaginada, UnMillonDeFilasSinLeerLaTabla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    constexpr int kMillon = 1000000;
    Ejecutar("CREATE TABLE MILLON (Serie " + Tipo(TColumnKind::Text, 2) + " NOT NULL, Numero "
             + Tipo(TColumnKind::Integer) + " NOT NULL, Texto " + Tipo(TColumnKind::Text, 20)
             + ", CONSTRAINT MILLON_Clave1 PRIMARY KEY (Serie, Numero))");
    Ejecutar("INSERT INTO MILLON (Serie, Numero, Texto) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
             + QString::number(kMillon) + ") SELECT CASE WHEN i <= 500000 THEN 'A' ELSE 'B' END, i, 'F' FROM n");

    QWidget form;
    form.resize(600, 400);
    auto* t = new TZRBTable(&form);
    t->SetConnection(servicios->Database());
    t->SetTableName("MILLON");
    t->Traza = true;
    auto* ds = new TZRBDataSource(&form);
    ds->SetDataSet(t);
    auto* g = new TZRBDBGrid(&form);
    g->setGeometry(0, 0, 600, 300);
    g->SetDataSource(ds);
    g->Loaded();
    form.show();

    t->Open();
    EXPECT_EQ(t->FieldByName("Numero")->AsInteger(), 1);
    EXPECT_EQ(g->model()->rowCount(), g->FilasVisibles());
    QKeyEvent fin(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(g, &fin);
    EXPECT_EQ(t->FieldByName("Numero")->AsInteger(), kMillon);
    EXPECT_EQ(g->FilaActual(), g->FilasVisibles() - 1);

    int lecturas = 0;
    for (const QString& s : t->SentenciasEnviadas) {
        EXPECT_FALSE(s.contains("COUNT(", Qt::CaseInsensitive)) << s.toStdString();
        EXPECT_FALSE(s.contains("OFFSET", Qt::CaseInsensitive)) << s.toStdString();
        if (s.startsWith("SELECT", Qt::CaseInsensitive)) {
            ++lecturas;
            EXPECT_TRUE(s.contains("LIMIT", Qt::CaseInsensitive)) << s.toStdString();
        }
    }
    EXPECT_EQ(lecturas, 2); // the first block and the last one
}

// Up and Down typed into an open cell go as they go without the editor:
// the text typed is stored first, then the row moves; past the last row the
// form's key handler sees the arrow (it may take it, as a window that adds
// its own lines there does) or the grid starts a new row.
TEST_F(RejillaPaginada, LasFlechasEnUnaCeldaAbiertaGuardanLoTecleadoYSiguen)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct TCaso {
        const char* Caso;
        int Numero; // the row typed into
        const char* Texto;
        Qt::Key Tecla;
        bool LaToma; // the form's handler takes the arrow past the last row
        int Despues; // the row current afterwards; 0: a new row
    };
    const TCaso casos[] = {
        {"Down on the last row, taken by the form", kFilasPruebaRejilla, "Ultima tecleada", Qt::Key_Down, true,
         kFilasPruebaRejilla},
        {"Down on the last row", kFilasPruebaRejilla, "Tecleada otra vez", Qt::Key_Down, false, 0},
        {"Up in the middle", 1500, "Media tecleada", Qt::Key_Up, false, 1499},
        {"Down in the middle", 1200, "Bajando", Qt::Key_Down, false, 1201},
    };
    bool tomar = false;
    QStringList vistas;
    rejilla->FOldKeyDownEvent = [&](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key != Qt::Key_Up && Key != Qt::Key_Down)
            return;
        const bool alFinal = tabla->State() == TDataSetState::dsBrowse && tabla->Eof();
        vistas << QStringLiteral("%1 %2").arg(Key == Qt::Key_Up ? "Up" : "Down", alFinal ? "al final" : "");
        if (tomar && alFinal)
            Key = 0;
    };
    tabla->Open();
    QApplication::setActiveWindow(formulario.get());
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Caso);
        ASSERT_TRUE(tabla->Locate("Serie;Numero", QVariantList{c.Numero <= 1500 ? "A" : "B", c.Numero}));
        const QRect celda = rejilla->visualRect(rejilla->model()->index(rejilla->FilaActual(), Columna("Texto")));
        QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::keyClicks(rejilla->viewport(), QString::fromLatin1(c.Texto).left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, rejilla);
        QTest::keyClicks(editor, QString::fromLatin1(c.Texto).mid(1));
        tomar = c.LaToma;
        vistas.clear();
        QTest::keyClick(editor, c.Tecla);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), rejilla) << "the cell is still open";
        EXPECT_EQ(Empresa().Scalar("SELECT Texto FROM MOVI WHERE Numero = ?", {c.Numero}).toString(),
                  QLatin1String(c.Texto));
        // As without an editor: the table's own move takes the arrow within
        // the rows; past the last one the form's handler sees it.
        EXPECT_EQ(vistas, c.Numero == kFilasPruebaRejilla ? QStringList{"Down al final"} : QStringList());
        if (c.Despues) {
            EXPECT_EQ(tabla->State(), TDataSetState::dsBrowse);
            EXPECT_EQ(Numero(), c.Despues);
        } else {
            EXPECT_EQ(tabla->State(), TDataSetState::dsInsert);
            tabla->Cancel();
        }
    }
}
