// Objects stored with records in BLOBTAB, on the engine of the run: files
// replaced in one step, new numbered objects that never replace another's
// (two users at once included), photos, objects of another logical
// database, the instruction entries of masters and the Word revision.
#include "data/ConfiguracionPrograma.h"
#include "data/ObjetosAlmacenados.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/NombresCanonicos.h"
#include "tests/data/TablasPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <thread>

using fw::db::TColumnKind;

// Each prepared test starts with an empty BLOBTAB in the company database and a temporary folder
// of its own. Archivo writes the files to be stored, the module stores them, and Objetos and Leer
// show the resulting rows and bytes.
class ObjetosAlmacenados : public TablasPrueba {
protected:
    void SetUp() override
    {
        TablasPrueba::SetUp();
        if (!preparado)
            return;
        // An empty base leaves the table name without a prefix, so the table is created in the
        // connection's own database.
        CrearBlobtab(QString());
        ASSERT_TRUE(carpeta.isValid());
    }
    void TearDown() override
    {
        // The callbacks a test sets on the door capture its local variables by reference, so the
        // door is withdrawn before anything else is taken down.
        InstalarPuertaPantallas(nullptr);
        TablasPrueba::TearDown();
    }
    void CrearBlobtab(const QString& Base)
    {
        const QString texto = Tipo(TColumnKind::Text, 255);
        // The key spans table, record and object identifier. Two rows for the same object are
        // therefore impossible, and two users who insert the same number for one record cannot
        // both succeed.
        Ejecutar("CREATE TABLE " + (Base.isEmpty() ? QString() : Base + ".") + "BLOBTAB (NombreTabla "
                 + Tipo(TColumnKind::Text, 30) + " NOT NULL, ClaveTabla " + Tipo(TColumnKind::Text, 136)
                 + " NOT NULL, IdObjeto " + Tipo(TColumnKind::Text, 30) + " NOT NULL, TipoObjeto "
                 + Tipo(TColumnKind::Text, 10) + ", Objeto " + Tipo(TColumnKind::Blob) + ", Nombre " + texto
                 + ", Descripcion " + Tipo(TColumnKind::Memo) + ", FechaCreacion " + Tipo(TColumnKind::DateTime)
                 + ", HoraCreacion " + Tipo(TColumnKind::DateTime)
                 + ", PRIMARY KEY (NombreTabla, ClaveTabla, IdObjeto))");
    }
    // The file is closed when the function returns, so its content is complete before the caller
    // uses the path. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    QString Archivo(const QString& Nombre, const QByteArray& Contenido)
    {
        const QString ruta = carpeta.filePath(Nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenido);
        return ruta;
    }
    static QByteArray Leer(const QString& Ruta)
    {
        QFile f(Ruta);
        // The marker text tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    // Gives one text per row with the columns joined by slashes, such as GRUA/TBAI/XML/Firma; an
    // empty name leaves a slash at the end. The fixed order lets whole lists be compared. Tabla
    // goes into the statement as it is, so it must be a plain name.
    QStringList Objetos(const QString& Tabla = "EQUIPO")
    {
        return Filas("SELECT ClaveTabla, IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE NombreTabla = '" + Tabla
                     + "' ORDER BY ClaveTabla, IdObjeto");
    }
    TObjetosAlmacenados Objetos_() { return modulo->ObjetosAlmacenados(); }

    QTemporaryDir carpeta;
};

TEST_F(ObjetosAlmacenados, UnArchivoGuardadoDosVecesQuedaUnaVezYSeExtraeTalCual)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString a = Archivo("a.pdf", "primero");
    // The length is explicit because the content has a zero byte in the middle: 7 + 1 + 7 = 15.
    // Without it the array would end at that zero and hold only the first word.
    const QString b = Archivo("b.pdf", QByteArray("segundo\0binario", 15));
    EXPECT_TRUE(modulo->SetArchivoEnBLOBTAB("dbo.EQUIPO", "GRUA", "TBAI", "PDF", a, "Manual", "Uno"));
    EXPECT_TRUE(modulo->SetArchivoEnBLOBTAB("EQUIPO", "GRUA", "TBAI", "XML", b, "Firma", ""));
    // The first call named the table dbo.EQUIPO and the second EQUIPO, yet one row remains: the
    // owner prefix is not part of the stored name. Type and name are those of the second call.
    EXPECT_EQ(Objetos(), QStringList({"GRUA/TBAI/XML/Firma"}));
    EXPECT_EQ(modulo->GetTipoObjetoEnBLOBTAB("EQUIPO", "GRUA", "TBAI"), "XML");
    EXPECT_EQ(modulo->GetTipoObjetoEnBLOBTAB("EQUIPO", "GRUA", "OTRO"), "");

    // The moment of storing: the date at midnight, the time on the empty date.
    auto q = Empresa().Select("SELECT FechaCreacion, HoraCreacion FROM BLOBTAB");
    ASSERT_TRUE(q && q->next());
    // The dialect converts the raw value, so the same checks hold whatever form the engine of the
    // run returns dates in.
    const QDateTime fecha = Empresa().Dialect().FromDb(q->value(0), TColumnKind::DateTime).toDateTime();
    const QDateTime hora = Empresa().Dialect().FromDb(q->value(1), TColumnKind::DateTime).toDateTime();
    EXPECT_EQ(fecha.date(), QDate::currentDate());
    EXPECT_EQ(fecha.time(), QTime(0, 0));
    // Only the day is compared, since the time of day depends on when the test runs.
    EXPECT_EQ(hora.date(), QDate(1899, 12, 30));

    // A default path is written exactly; without one, a file of the private
    // temporary folder with the type as extension.
    const QString destino = carpeta.filePath("salida");
    EXPECT_EQ(modulo->GetArchivoEnBLOBTAB("EQUIPO", "GRUA", "TBAI", destino), destino);
    EXPECT_EQ(Leer(destino), QByteArray("segundo\0binario", 15));
    const QString temporal = modulo->GetArchivoEnBLOBTAB("EQUIPO", "GRUA", "TBAI", QString());
    EXPECT_TRUE(temporal.startsWith(ConfiguracionPrograma().DirectorioTemporal())) << temporal.toStdString();
    EXPECT_TRUE(temporal.endsWith(".xml"));
    EXPECT_EQ(Leer(temporal), QByteArray("segundo\0binario", 15));
    // This copy lies in the program's temporary folder and not in carpeta, so the test has to
    // remove it itself.
    QFile::remove(temporal);
    // An object that does not exist gives an empty path, not an exception.
    EXPECT_EQ(modulo->GetArchivoEnBLOBTAB("EQUIPO", "GRUA", "NADA", QString()), "");

    // An unreadable file raises and the stored object stays.
    EXPECT_THROW(modulo->SetArchivoEnBLOBTAB("EQUIPO", "GRUA", "TBAI", "PDF", carpeta.filePath("no"), "", ""),
                 std::exception);
    EXPECT_EQ(Objetos(), QStringList({"GRUA/TBAI/XML/Firma"}));
}

// Works on plain lists through a static function, so it needs no engine and does not skip without
// one.
TEST_F(ObjetosAlmacenados, LaSiguienteNumeracionMiraSoloPrefijoYDigitos)
{
    struct Caso {
        const char* Prefijo;
        QStringList Ids;
        const char* Esperado;
    };
    // An identifier counts only if the prefix, in any case, is followed by digits up to its end.
    // For Img, img0010x and Imagen are ignored, the highest number is 2 and the result is Img0003.
    // Four digits are a minimum width, so 9999 is followed by 10000. The result takes the spelling
    // of the prefix passed in: word0007 leads to Word0008.
    const QList<Caso> casos = {
        {"Pdf", {}, "Pdf0001"},
        {"Pdf", {"PDFEMail", "Pdf9999"}, "Pdf10000"},
        {"Img", {"Img0002", "img0010x", "Imagen", "Img0001"}, "Img0003"},
        {"Word", {"word0007", "Word"}, "Word0008"},
        {"Archivo", {"Archivo12345"}, "Archivo12346"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TObjetosAlmacenados::SiguienteIdObjeto(c.Prefijo, c.Ids), c.Esperado) << c.Prefijo;
}

TEST_F(ObjetosAlmacenados, UnObjetoNumeradoNuncaReemplazaAOtro)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString a = Archivo("a.pdf", "nuevo");
    // This identifier starts with the same three letters as the prefix used below but has no
    // number, so it must neither count nor be replaced.
    EXPECT_TRUE(modulo->SetArchivoEnBLOBTAB("EQUIPO", "GRUA", "PDFEMail", "PDF", Archivo("m.pdf", "correo"), "", ""));
    EXPECT_TRUE(modulo->SetArchivoEnBLOBTAB("EQUIPO", "GRUA", "Pdf9999", "PDF", Archivo("n.pdf", "viejo"), "", ""));
    // The highest number has to be found by value: as text, Pdf10000 sorts before Pdf9999, so a
    // search by text order would go on proposing a number already in use.
    EXPECT_EQ(Objetos_().AgregarArchivoNumerado("EQUIPO", "GRUA", "Pdf", "PDF", a, "Nuevo", ""), "Pdf10000");
    // Numbering is separate for each record, so CARRO starts at 1 although GRUA has passed 9999.
    EXPECT_EQ(Objetos_().AgregarArchivoNumerado("EQUIPO", "CARRO", "Pdf", "PDF", a, "Nuevo", ""), "Pdf0001");
    EXPECT_EQ(Leer(modulo->GetArchivoEnBLOBTAB("EQUIPO", "GRUA", "PDFEMail", carpeta.filePath("x"))), "correo");
    EXPECT_EQ(Leer(modulo->GetArchivoEnBLOBTAB("EQUIPO", "GRUA", "Pdf9999", carpeta.filePath("y"))), "viejo");
}

TEST_F(ObjetosAlmacenados, DosUsuariosALaVezObtienenIdentificadoresDistintos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    constexpr int kPorUsuario = 12;
    const fw::db::TDbServerConfig config = servidor.Config();
    // One list for each thread, chosen by its number, so neither needs a lock; they are read only
    // after both joins.
    QStringList fallos[2];
    // Failures are collected as text and checked in the main thread after the joins, so no
    // assertion runs inside the threads.
    auto usuario = [&](int n) {
        // Each user has a connection of its own, in its own thread.
        fw::db::TDbConnection c(config, QStringLiteral("EMPRESA01"));
        if (!c.Open()) {
            fallos[n] << c.LastError().Text;
            return;
        }
        for (int i = 0; i < kPorUsuario; ++i) {
            // The identifier is left empty because the insertion has to choose it. Both users
            // write to the same table and record, which makes them compete for the same numbers.
            TObjetoBLOBTAB o{"EQUIPO", "GRUA", QString(), "PDF", QByteArray::number(n), "Usuario", ""};
            fw::db::TDbError error;
            // A failed insertion is noted and the loop goes on, so the final message lists every
            // error of that user.
            if (!TObjetosAlmacenados::InsertarObjetoNumerado(c, o, "Pdf", &error))
                fallos[n] << error.Text;
        }
    };
    std::thread uno(usuario, 0), dos(usuario, 1);
    uno.join();
    dos.join();
    EXPECT_TRUE(fallos[0].isEmpty()) << fallos[0].join("; ").toStdString();
    EXPECT_TRUE(fallos[1].isEmpty()) << fallos[1].join("; ").toStdString();
    const QStringList ids = Filas("SELECT IdObjeto FROM BLOBTAB ORDER BY IdObjeto");
    // With 2 * 12 = 24 rows, identifiers kept distinct by the key, a first of Pdf0001 and a last
    // of Pdf0024 leave no room for gaps. Text order equals numeric order here because all the
    // numbers have four digits.
    ASSERT_EQ(ids.size(), 2 * kPorUsuario);
    EXPECT_EQ(ids.first(), "Pdf0001");
    EXPECT_EQ(ids.last(), QString("Pdf%1").arg(2 * kPorUsuario, 4, 10, QLatin1Char('0')));
}

TEST_F(ObjetosAlmacenados, UnaFotoGuardadaDosVecesDejaUnaFilaYUnaRutaVaciaLaQuita)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Writes a real picture file; QImage picks the format from the extension, so the test covers
    // both PNG and BMP.
    auto imagen = [&](const char* Nombre, Qt::GlobalColor Color) {
        QImage i(8, 6, QImage::Format_RGB32);
        i.fill(Color);
        const QString ruta = carpeta.filePath(Nombre);
        EXPECT_TRUE(i.save(ruta));
        return ruta;
    };
    QImage foto;
    modulo->SetFotoEnBLOBTAB("EQUIPO", "GRUA", &foto, imagen("r.png", Qt::red));
    // Storing also loads the picture into the image passed in, so a caller can show it without
    // reading it back.
    EXPECT_EQ(foto.pixelColor(0, 0), QColor(Qt::red));
    modulo->SetFotoEnBLOBTAB("EQUIPO", "GRUA", &foto, imagen("b.bmp", Qt::blue));
    // The photo has a fixed identifier, Foto, so the second file takes the place of the first and
    // leaves its own name in the row.
    EXPECT_EQ(Objetos(), QStringList({"GRUA/Foto/Imagen/b.bmp"}));
    QImage leida;
    modulo->GetFotoEnBLOBTAB("EQUIPO", "GRUA", "Foto", leida);
    EXPECT_EQ(leida.size(), QSize(8, 6));
    // What no picture loader reads gives an empty picture.
    modulo->SetArchivoEnBLOBTAB("EQUIPO", "CARRO", "Foto", "Imagen", Archivo("t.txt", "texto"), "", "");
    modulo->GetFotoEnBLOBTAB("EQUIPO", "CARRO", "Foto", leida);
    // The image still held the 8 by 6 picture read before, so a null image proves that the failed
    // load clears it and does not leave the photo of another record.
    EXPECT_TRUE(leida.isNull());
    // An empty path deletes the stored photo, and no image is needed for that. The next call has
    // an empty table name as well and must delete nothing, which is why the CARRO row survives.
    modulo->SetFotoEnBLOBTAB("EQUIPO", "GRUA", nullptr, QString());
    modulo->SetFotoEnBLOBTAB("", "CARRO", nullptr, QString());
    EXPECT_EQ(Objetos(), QStringList({"CARRO/Foto/Imagen/"}));
}

TEST_F(ObjetosAlmacenados, UnaTablaDeOtraBaseDeDatosSeLeeEnSuBLOBTAB)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    servidor.OpenDatabase("OTRA");
    // The second database has to be attached to the company connection before a statement there
    // can name its tables with the OTRA prefix.
    ASSERT_TRUE(Empresa().Attach("OTRA"));
    CrearBlobtab("OTRA");
    Ejecutar("INSERT INTO OTRA.BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto, Objeto) VALUES (?, ?, ?, ?, ?)",
             {"FACTURA", "7", "PDFEMail", "PDF", QByteArray("de OTRA")});
    // Both databases hold a row with the same table, key and identifier, so only the content
    // reveals which BLOBTAB was read.
    Ejecutar("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto, Objeto) VALUES (?, ?, ?, ?, ?)",
             {"FACTURA", "7", "PDFEMail", "PDF", QByteArray("de la empresa")});
    const QString destino = carpeta.filePath("f.pdf");
    // The first part of the name selects the database, while the row is looked up under FACTURA
    // alone.
    EXPECT_EQ(modulo->GetArchivoEnBLOBTAB("OTRA.dbo.FACTURA", "7", "PDFEMail", destino), destino);
    EXPECT_EQ(Leer(destino), "de OTRA");
    EXPECT_EQ(Leer(modulo->GetArchivoEnBLOBTAB("FACTURA", "7", "PDFEMail", destino)), "de la empresa");
    // A database name that is no plain name never reaches the statement.
    EXPECT_EQ(modulo->GetArchivoEnBLOBTAB("x;DROP TABLE BLOBTAB--.dbo.FACTURA", "7", "PDFEMail", destino), "");
}

TEST_F(ObjetosAlmacenados, LasInstruccionesSeLeenYEscribenPorSuClave)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE CLIENTE (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL PRIMARY KEY, Instrucciones "
             + Tipo(TColumnKind::Memo) + ")");
    // This table has a text key, CodigoOperario, besides a numeric Codigo. Finding the row by O'1
    // shows that each table is searched by its own key column and not by Codigo in every case.
    Ejecutar("CREATE TABLE PERSONAL (CodigoOperario " + Tipo(TColumnKind::Text, 10) + " NOT NULL PRIMARY KEY, Codigo "
             + Tipo(TColumnKind::Integer) + ", Instrucciones " + Tipo(TColumnKind::Memo) + ")");
    Ejecutar("INSERT INTO CLIENTE VALUES (5, ?)", {QString("EMailEnvioFactura=a@b.es\r\nIdioma=EN\r\n")});
    Ejecutar("INSERT INTO CLIENTE VALUES (6, NULL)");
    Ejecutar("INSERT INTO PERSONAL VALUES ('O''1', 9, 'Turno=Noche')");

    EXPECT_EQ(modulo->GetValorInstruccionTabla("CLIENTE", "5", "EMailEnvioFactura"), "a@b.es");
    EXPECT_EQ(modulo->GetValorInstruccionTabla("CLIENTE", "5", "Falta"), "");
    EXPECT_EQ(modulo->GetValorInstruccionTabla("PERSONAL", "O'1", "Turno"), "Noche");
    // The key is a value, never SQL.
    EXPECT_EQ(modulo->GetValorInstruccionTabla("CLIENTE", "5 OR 1=1", "Idioma"), "");
    // The rows compared at the end of the test also show that the DELETE in this name never ran.
    EXPECT_EQ(modulo->GetValorInstruccionTabla("CLIENTE; DELETE FROM CLIENTE", "5", "Idioma"), "");

    // Replaces the value of an existing entry where it stands and leaves the other entries and
    // their order alone.
    modulo->SetValorInstruccionTabla("CLIENTE", "5", "Idioma", "ES");
    // The memo of client 6 is NULL and is treated as an empty list, so the new entry becomes its
    // only line.
    modulo->SetValorInstruccionTabla("CLIENTE", "6", "Nuevo", "1");
    modulo->SetValorInstruccionTabla("PERSONAL", "O'1", "Puesto", "Torno");
    EXPECT_EQ(Filas("SELECT Codigo, Instrucciones FROM CLIENTE ORDER BY Codigo"),
              QStringList({"5/EMailEnvioFactura=a@b.es\r\nIdioma=ES\r\n", "6/Nuevo=1\r\n"}));
    EXPECT_EQ(modulo->GetValorInstruccionTabla("PERSONAL", "O'1", "Puesto"), "Torno");
    EXPECT_EQ(modulo->GetValorInstruccionTabla("PERSONAL", "O'1", "Turno"), "Noche");
}

TEST_F(ObjetosAlmacenados, LaRevisionWordSeCreaDeUnaPlantillaYLuegoSeReabre)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE OFERTAPRU (Numero " + Tipo(TColumnKind::Integer) + " NOT NULL PRIMARY KEY, Comprador "
             + Tipo(TColumnKind::Text, 20) + ", Importe " + Tipo(TColumnKind::Decimal, 18, 4) + ", Fecha "
             + Tipo(TColumnKind::DateTime) + ")");
    Ejecutar("CREATE TABLE LOFERTAPRU (Numero " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
             + Tipo(TColumnKind::Integer) + " NOT NULL, Texto " + Tipo(TColumnKind::Text, 40)
             + ", PRIMARY KEY (Numero, Linea))");
    // The spelling of the names, as the structure files give it.
    fw::db::RegistrarNombresCanonicos({"Numero", "Comprador", "Importe", "Fecha", "Linea", "Texto"});
    Ejecutar("INSERT INTO OFERTAPRU VALUES (12, 'ACME', 1234.5, NULL)");
    Ejecutar("INSERT INTO LOFERTAPRU VALUES (12, 1, ?)", {QString("uno\r\ndos")});
    Ejecutar("INSERT INTO LOFERTAPRU VALUES (12, 2, 'tres')");
    auto cabecera = Tabla("OFERTAPRU");
    auto lineas = Tabla("LOFERTAPRU");
    // The cursor is placed on the second line so that the check below can tell whether going
    // through all the lines put it back.
    lineas->Last();

    const QString plantilla = Archivo("plantilla.docx", "plantilla");
    QStringList abiertos;
    auto& puerta = PuertaPantallasPrueba();
    puerta.OnDialogoAbrirArchivo = [&](QWidget*, const QString& Titulo, const QString&, QString& Elegido) {
        EXPECT_EQ(Titulo, "Buscar una plantilla de Word");
        Elegido = plantilla;
        return true;
    };
    // Takes the place of Word: it notes the values received and appends text to the document, as a
    // user who edits and saves would.
    puerta.OnAbrirDocumentoWord = [&](const QString& Documento, const QString& Valores) {
        abiertos << Valores;
        EXPECT_TRUE(Documento.endsWith(".DOCX")) << Documento.toStdString();
        QFile f(Documento);
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write("+editado");
        return true;
    };
    // One affirmative answer is prepared, before the first call; the second call gets no new one,
    // as the document is stored by then.
    Mensajes().PresetAnswers({"SI"});
    modulo->CreacionRevisionDocumentoWord(cabecera.get(), lineas.get());
    ASSERT_EQ(abiertos.size(), 1);
    // Each header field is a Name=value entry, with 1234.5 written as 1.234,5 and the NULL date
    // left empty. Each record of the second table is packed into a single entry with its fields
    // ended by bars. The line break inside the first text becomes a middle dot, since a real one
    // would split the entry in two.
    EXPECT_EQ(abiertos.first(), "Numero=12\r\nComprador=ACME\r\nImporte=1.234,5\r\nFecha=\r\n"
                                "Linea=Numero=12|Linea=1|Texto=uno·dos|\r\nLinea=Numero=12|Linea=2|Texto=tres|");
    EXPECT_EQ(lineas->FieldByName("Linea")->AsInteger(), 2);
    // The key is the record number as text, and the type is stored as DOC although the file handed
    // over ends in .DOCX.
    EXPECT_EQ(Objetos("OFERTAPRU"), QStringList({"12/DocumentoWord/DOC/"}));

    // The second time the stored document is opened as it is, with no values.
    puerta.OnAbrirDocumentoWord = [&](const QString& Documento, const QString& Valores) {
        abiertos << Valores;
        EXPECT_EQ(Leer(Documento), "plantilla+editado");
        QFile f(Documento);
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write("+2");
        return true;
    };
    modulo->CreacionRevisionDocumentoWord(cabecera.get(), lineas.get());
    ASSERT_EQ(abiertos.size(), 2);
    EXPECT_EQ(abiertos.last(), "");
    // Both additions are present, so the edited file was stored again after each opening, the
    // reopened one included.
    EXPECT_EQ(Leer(modulo->GetArchivoEnBLOBTAB("OFERTAPRU", "12", "DocumentoWord", carpeta.filePath("w"))),
              "plantilla+editado+2");
    // No temporary copy is left behind.
    EXPECT_TRUE(QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList({"KV_*"}, QDir::Files).isEmpty());
}
