// Export and import of records: the delimited text file of documents and
// their lines (key, the "0" marker, the values, the line-break substitute),
// read back by position or by the name lines; the Excel workbook of a
// dataset (hidden fields left out, numbers as numbers, the name given its
// extension); the import's incidents.
#include "data/PuertaPantallas.h"
#include "data/TZRBDataSource.h"
#include "platform/dataset/Field.h"
#include "platform/format/Windows1252.h"
#include "tests/data/DuplicacionPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace exportacion_test {

class Exportacion : public DocumentosPrueba {
protected:
    void SetUp() override
    {
        DocumentosPrueba::SetUp();
        if (!preparado)
            return;
        ModuloDatos = modulo.get();
        Ejecutar("UPDATE PEDIDO SET Cliente = ? WHERE Serie = 'A'", {QString("Línea uno\r\nLínea dos")});
        cab = Tabla("PEDIDO");
        lin = Tabla("LINPEDI");
        lin->SetMasterSource(nullptr);
    }
    void TearDown() override
    {
        lin.reset();
        cab.reset();
        ModuloDatos = nullptr;
        InstalarPuertaPantallas(nullptr);
        DocumentosPrueba::TearDown();
    }
    QString Leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? fw::DecodificarWindows1252(f.readAll()) : QString();
    }
    QStringList Avisos()
    {
        QStringList r;
        for (const auto& m : Mensajes().Shown)
            r << m.Texto;
        return r;
    }
    std::unique_ptr<TZRBTable> cab;
    std::unique_ptr<TZRBTable> lin;
};

TEST_F(Exportacion, ElFicheroDeTextoLlevaClaveMarcaYValoresYSeLeeDeNuevo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString ruta = dir.filePath("PEDIDO.TXT");
    // One document with no lines dataset: the header rows alone, standard
    // separators, the line break inside a value carried as "·".
    modulo->ExportarRegistros(cab.get(), nullptr, ruta, "SinDialogo");
    EXPECT_EQ(Leer(ruta), "A|1|Línea uno·Línea dos|01/03/2024|09:30:00|\r\n");

    // With lines: the "0" marker after the key (K = 2), names on request,
    // ";" as separator.
    lin->SetRange({"A", 1}, {"A", 1});
    modulo->ExportarRegistros(cab.get(), lin.get(), ruta, "SinDialogo,ConFormatoCampos,SeparadorASCII=PuntoyComa");
    const QStringList lineas = Leer(ruta).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 5) << Leer(ruta).toStdString();
    // (Names in the case the catalog gives: these tables have no structure
    // file.)
    EXPECT_EQ(lineas.at(0).toLower(), "camposcabecera=serie;numero;0;cliente;fecha;horainicio;");
    EXPECT_EQ(lineas.at(1).toLower(), "camposlinea=serie;numero;linea;articulo;");
    EXPECT_TRUE(lineas.at(2).startsWith("A;1;0;Línea uno·Línea dos;"));
    EXPECT_EQ(lineas.mid(3), (QStringList{"A;1;1;X;", "A;1;2;Y;"}));

    // Read back, by position, into emptied tables: header and lines again,
    // the line break restored.
    modulo->ExportarRegistros(cab.get(), lin.get(), ruta, "SinDialogo");
    Ejecutar("DELETE FROM LINPEDI");
    Ejecutar("DELETE FROM PEDIDO");
    cab->Refresh();
    lin->CancelRange();
    EXPECT_EQ(modulo->ImportarRegistros(cab.get(), lin.get(), ruta, "SinDialogo"), ruta);
    EXPECT_EQ(Filas("SELECT Serie, Numero, Cliente FROM PEDIDO"), QStringList{"A/1/Línea uno\r\nLínea dos"});
    EXPECT_EQ(Filas("SELECT Serie, Numero, Linea, Articulo FROM LINPEDI ORDER BY Linea"),
              (QStringList{"A/1/1/X", "A/1/2/Y"}));
    EXPECT_TRUE(Filas("SELECT HoraInicio FROM PEDIDO").value(0).contains("09:30:00"));
}

TEST_F(Exportacion, LaImportacionPorNombresYSusIncidencias)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString ruta = dir.filePath("IMPORTA.TXT");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Names in another order, one the table lacks; the second row repeats
    // the first key and cannot be posted. The incidents name the row by its
    // leading items, as the file holds them.
    QByteArray bytes;
    fw::CodificarWindows1252("CamposCabecera=Cliente|Numero|Serie|Otro|\r\nCañas|7|C|x|\r\nRepetido|7|C|y|\r\n", bytes);
    f.write(bytes);
    f.close();
    QString titulo, detalle;
    PuertaPantallasPrueba().OnMostrarDetalle = [&](const QString& t, const QString& d, const QString&) {
        titulo = t;
        detalle = d;
    };
    Mensajes().PresetAnswers({"SI", "SI"});
    modulo->ImportarRegistros(cab.get(), nullptr, ruta, "SinDialogo");
    EXPECT_EQ(Filas("SELECT Serie, Numero, Cliente FROM PEDIDO WHERE Serie = 'C'"), QStringList{"C/7/Cañas"});
    ASSERT_GE(Avisos().size(), 1);
    EXPECT_TRUE(Avisos().at(0).startsWith("¡Imposible grabar el registro Repetido/7!. ¿Desea continuar?.\r\n(Motivo: "))
        << Avisos().at(0).toStdString();
    EXPECT_EQ(titulo, "Incidencias producidas en la importación");
    EXPECT_TRUE(detalle.startsWith("1 - Error grabando el registro Repetido/7. Motivo: ")) << detalle.toStdString();

    // A closed table and a missing file are told.
    Mensajes().Reset();
    cab->Close();
    EXPECT_EQ(modulo->ImportarRegistros(cab.get(), nullptr, ruta, "SinDialogo"), "");
    cab->Open();
    EXPECT_EQ(modulo->ImportarRegistros(cab.get(), nullptr, dir.filePath("NOHAY.TXT"), "SinDialogo"), "");
    EXPECT_EQ(Avisos(), (QStringList{"¡La tabla o consulta debe estar activada previamente!",
                                     "¡ El fichero ASCII origen no está preparado !"}));
}

TEST_F(Exportacion, ElLibroExcelDejaFueraLoOcultoYEscribeNumeros)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        const char* nombre;
        const char* escrito;
    };
    // The extension is added unless the name has it in small letters.
    for (const Caso& c :
         {Caso{"LISTA", "LISTA.xlsx"}, Caso{"LISTA.XLS", "LISTA.XLS.xlsx"}, Caso{"OTRA.xlsx", "OTRA.xlsx"}}) {
        const QString ruta = dir.filePath(c.nombre);
        cab->FieldByName("HoraInicio")->Tag = 999;
        modulo->ExportarRegistrosAExcel(cab.get(), nullptr, ruta, "SinDialogo,Silenciosa");
        ASSERT_TRUE(QFile::exists(dir.filePath(c.escrito))) << c.escrito;
        QProcess unzip;
        unzip.start("unzip", {"-p", dir.filePath(c.escrito), "xl/worksheets/sheet1.xml"});
        ASSERT_TRUE(unzip.waitForFinished());
        const QString hoja = QString::fromUtf8(unzip.readAllStandardOutput());
        const QString textos = hoja;
        // Titles from the field names in words; the number a number.
        EXPECT_TRUE(textos.contains("Serie", Qt::CaseInsensitive) && textos.contains("Cliente", Qt::CaseInsensitive))
            << textos.toStdString();
        EXPECT_FALSE(textos.contains("Hora", Qt::CaseInsensitive));
        EXPECT_TRUE(hoja.contains("<v>1</v>")) << hoja.toStdString();
    }
    // An existing file is replaced only when the user agrees (silence: no).
    const QString ruta = dir.filePath("LISTA.xlsx");
    const QDateTime antes = QFileInfo(ruta).lastModified();
    Mensajes().SetGradoSilencioProceso("Silenciosa");
    modulo->ExportarRegistrosAExcel(cab.get(), nullptr, dir.filePath("LISTA"), "SinDialogo,Silenciosa");
    Mensajes().SetGradoSilencioProceso("");
    EXPECT_EQ(QFileInfo(ruta).lastModified(), antes);
}

TEST_F(Exportacion, UnSaltoSueltoViajaComoLaMarcaYLaFechaVaciaNoEscribeCelda)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // A lone LF or CR inside a value travels as the substitute, as CR LF
    // does, and comes back as CR LF.
    Ejecutar("UPDATE PEDIDO SET Cliente = ?, Fecha = NULL WHERE Serie = 'A'", {QString("uno\ndos\rtres")});
    cab->Refresh();
    const QString ruta = dir.filePath("SALTOS.TXT");
    modulo->ExportarRegistros(cab.get(), nullptr, ruta, "SinDialogo");
    EXPECT_TRUE(Leer(ruta).startsWith("A|1|uno·dos·tres||")) << Leer(ruta).toStdString();
    Ejecutar("DELETE FROM PEDIDO");
    cab->Refresh();
    modulo->ImportarRegistros(cab.get(), nullptr, ruta, "SinDialogo");
    EXPECT_EQ(Filas("SELECT Cliente FROM PEDIDO"), QStringList{"uno\r\ndos\r\ntres"});

    // The empty date leaves its cell out of the workbook.
    cab->Refresh();
    modulo->ExportarRegistrosAExcel(cab.get(), nullptr, dir.filePath("VACIA"), "SinDialogo,Silenciosa");
    QProcess unzip;
    unzip.start("unzip", {"-p", dir.filePath("VACIA.xlsx"), "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString hoja = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(hoja.contains("r=\"C2\"")) << hoja.toStdString();
    EXPECT_FALSE(hoja.contains("r=\"D2\"")) << hoja.toStdString();
}

TEST_F(Exportacion, OperacionesConSusTareasVanYVuelvenEnteras)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using fw::db::TColumnKind;
    Ejecutar("CREATE TABLE PMCODOP (CodigoOperacion " + Tipo(TColumnKind::Text, 8) + " NOT NULL, Descripcion "
             + Tipo(TColumnKind::Text, 40) + ", Periodicidad " + Tipo(TColumnKind::Float)
             + ", CONSTRAINT PMCODOP_Clave1 PRIMARY KEY (CodigoOperacion))");
    Ejecutar("CREATE TABLE PMTAREA (CodigoOperacion " + Tipo(TColumnKind::Text, 8) + " NOT NULL, NumeroTarea "
             + Tipo(TColumnKind::SmallInt) + " NOT NULL, Descripcion " + Tipo(TColumnKind::Text, 40)
             + ", CONSTRAINT PMTAREA_Clave1 PRIMARY KEY (CodigoOperacion, NumeroTarea))");
    Ejecutar("INSERT INTO PMCODOP VALUES ('ENG', 'Engrase', 30), ('REV', 'Revisión anual', 365)");
    Ejecutar("INSERT INTO PMTAREA VALUES ('ENG', 1, 'Cojinetes'), ('REV', 1, 'Señales'), ('REV', 2, 'Frenos')");
    QObject formulario;
    auto* operaciones = new TZRBTable(&formulario);
    operaciones->SetConnection(servicios->Database());
    operaciones->SetTableName("PMCODOP");
    auto* ds = new TZRBDataSource(&formulario);
    ds->SetDataSet(operaciones);
    auto* tareas = new TZRBTable(&formulario);
    tareas->SetConnection(servicios->Database());
    tareas->SetTableName("PMTAREA");
    tareas->SetMasterFields("CodigoOperacion");
    tareas->SetMasterSource(ds);
    operaciones->Open();
    tareas->Open();

    const QString ruta = dir.filePath("OPERACIO.TXT");
    modulo->ExportarRegistros(operaciones, tareas, ruta, "SinDialogo");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Windows-1252: one byte per accented letter.
    EXPECT_TRUE(bytes.contains("Revisi\xF3n anual")) << bytes.toStdString();
    EXPECT_EQ(fw::DecodificarWindows1252(bytes), "ENG|0|Engrase|30|\r\nENG|1|Cojinetes|\r\n"
                                                 "REV|0|Revisión anual|365|\r\nREV|1|Señales|\r\nREV|2|Frenos|\r\n");

    Ejecutar("DELETE FROM PMTAREA");
    Ejecutar("DELETE FROM PMCODOP");
    operaciones->Refresh();
    EXPECT_EQ(modulo->ImportarRegistros(operaciones, tareas, ruta, "SinDialogo"), ruta);
    EXPECT_EQ(Filas("SELECT CodigoOperacion, Descripcion, Periodicidad FROM PMCODOP ORDER BY CodigoOperacion"),
              (QStringList{"ENG/Engrase/30", "REV/Revisión anual/365"}));
    EXPECT_EQ(Filas("SELECT CodigoOperacion, NumeroTarea, Descripcion FROM PMTAREA ORDER BY CodigoOperacion, "
                    "NumeroTarea"),
              (QStringList{"ENG/1/Cojinetes", "REV/1/Señales", "REV/2/Frenos"}));
}

} // namespace exportacion_test
