// The contact persons of an owner record as the user keeps them: the
// caption names the owner, only its contacts are shown, every save numbers
// the contact under the program lock, a photo keyed by the whole key goes
// with a cancelled new contact or a deleted one and never touches another
// owner's; and the window is registered in the running program.
#include "common/masters/TfGENECONT.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "tests/common/MaestrosFixture.h"

#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

// What the desktop was asked to open from a contact.
class TDireccionesContacto : public QObject {
    Q_OBJECT
public:
    // Addresses in the order the desktop was asked to open them. The mail and web test compares
    // the whole list, so an extra, missing or reordered request fails it.
    QList<QUrl> Abiertas;
public slots:
    // QDesktopServices finds this by its name as text, so it has to stay a slot of that name
    // taking one QUrl. That lookup is also why the class carries Q_OBJECT and the moc file is
    // included at the end.
    void Abrir(const QUrl& Url) { Abiertas << Url; }
};

namespace {

using fw::dataset::TDataSetState;

// Each test starts from supplier 7 without contacts and one contact of CLIENTE 7, numbered 41.
// That 41 is the greatest number in the table, and the 42 and 43 expected below follow from it.
class ContactosTest : public MaestrosComunesTest {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so both
        // are checked before any row is written.
        MaestrosComunesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {7, "Hierros del Norte"});
        // Another owner's contact of the same code, and its photo.
        Sql("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo) VALUES (?, ?, ?, ?, ?)",
            {"CLIENTE", "7", "ANA", "Ana de cliente", 41});
        // The photo key joins owner table, owner code and contact code with bars. It differs from
        // the supplier's ANA, PROVEEDR|7|ANA, in the first part alone, so code that ignores the
        // owner table would hit this row.
        Foto("CLIENTE|7|ANA");
    }
    void TearDown() override
    {
        CerrarArea({"TfGENECONT"});
        // Goes straight to EmpresaTest, so a step added to a TearDown of MaestrosComunesTest would
        // not run for these tests.
        EmpresaTest::TearDown();
    }
    TfGENECONT* AbrirContactos(const QString& Tabla, const QString& Codigo)
    {
        // The owner is handed over through static members, which keep their values from one test
        // to the next. Both are set before the form is created, because it opens on the owner they
        // name.
        TfGENECONT::NombreTablaContactos = Tabla;
        TfGENECONT::CodigoTablaContactos = Codigo;
        return Abrir<TfGENECONT>("TfGENECONT", "fGENECONT");
    }
    // Writes only the key columns, with no picture in the row. That is enough for tests that look
    // at which photos exist; those that look at the shown picture drop or choose a real file.
    void Foto(const QString& Clave)
    {
        Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto) VALUES (?, ?, ?, ?)",
            {"CONTACTO", Clave, "Foto", "Imagen"});
    }
    // One key per row, with CR LF between rows. The ORDER BY keeps the text fixed, so a test can
    // compare it whole and notice another owner's photo going missing too.
    QString Fotos() { return Consulta("SELECT ClaveTabla FROM BLOBTAB ORDER BY ClaveTabla"); }
    // A file dragged from the desktop and dropped on the panel: whether the
    // panel took it.
    static bool Soltar(QWidget* Panel, const QString& Archivo)
    {
        // The events keep only a pointer to this data, so it has to outlive both of them.
        QMimeData datos;
        datos.setUrls({QUrl::fromLocalFile(Archivo)});
        QDragEnterEvent entrar(QPoint(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        // The enter has to come first: Qt hands a drop to the widget that accepted the drag
        // entering it. sendEvent returns once the panel has answered, so isAccepted can be read at
        // once.
        QCoreApplication::sendEvent(Panel, &entrar);
        if (!entrar.isAccepted())
            return false;
        QDropEvent soltar(QPointF(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Panel, &soltar);
        return soltar.isAccepted();
    }
    // The file lives in the fixture's temporary folder until the test ends. Its name must carry an
    // extension, from which Qt picks the format; the tests use PNG, which loses nothing, so a
    // pixel can be compared with the exact colour.
    QString Imagen(const char* Nombre, const QColor& Color, const QSize& Tamano)
    {
        QImage imagen(Tamano, QImage::Format_RGB32);
        imagen.fill(Color);
        const QString archivo = carpeta.filePath(QLatin1String(Nombre));
        EXPECT_TRUE(imagen.save(archivo));
        return archivo;
    }
    QTemporaryDir carpeta;
    // Types through the focused control, not into the dataset, so the form's own data binding is
    // exercised. Typing in a saved contact is what moves the table from dsBrowse to dsEdit.
    static void Teclear(fw::ui::TForm* Form, QWidget* Control, const QString& Texto)
    {
        Control->setFocus();
        QTest::keyClicks(Control, Texto);
        QCoreApplication::processEvents();
    }
};

TEST_F(ContactosTest, TheCaptionNamesTheOwnerAndOnlyItsContactsAreShown)
{
    // A table name without a wording of its own, such as OBRA, appears as it is, while TRANSPRT
    // becomes Transportista. An empty owner name still leaves the dash after the code.
    EXPECT_EQ(TfGENECONT::TituloContactos("OBRA", "12", "Nave"), "Personas de Contacto del OBRA 12-Nave");
    EXPECT_EQ(TfGENECONT::TituloContactos("TRANSPRT", "3", ""), "Personas de Contacto del Transportista 3-");
    Sql("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo) VALUES (?, ?, ?, ?, ?)",
        {"PROVEEDR", "7", "LUIS", "Luis", 3});
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Personas de Contacto del Proveedor 7-Hierros del Norte");
    form->Table1->First();
    QStringList vistos;
    while (!form->Table1->Eof()) {
        vistos << form->Table1->FieldByName("CodigoContacto")->AsString();
        form->Table1->Next();
    }
    // CLIENTE's ANA also has CodigoTabla 7, so a filter on the code alone would list her as well.
    EXPECT_EQ(vistos, QStringList{"LUIS"});
}

TEST_F(ContactosTest, EverySaveNumbersTheContactAfterTheGreatestNumber)
{
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    Teclear(form, form->EditCodigoContacto, "ANA");
    Teclear(form, form->EditNombre, "Ana Ruiz");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // The number is 41 + 1 = 42, although the 41 belongs to another owner: numbering runs over the
    // whole table. The expected values pass through Consulta too, so both sides are formatted
    // alike.
    EXPECT_EQ(Consulta("SELECT Codigo, FKeyNombreTabla, FKeyClaveRegistro, Nombre FROM CONTACTO "
                       "WHERE NombreTabla = ? AND CodigoTabla = ? AND CodigoContacto = ?",
                       {"PROVEEDR", "7", "ANA"}),
              Consulta("SELECT 42, 'PROVEEDR', '7', 'Ana Ruiz'"));
    // The form may stand on a fresh new contact after a save. That one is dropped first, so that
    // First lands on the stored ANA.
    if (form->Table1->State() == TDataSetState::dsInsert)
        Tecla(form, Qt::Key_Escape);

    // A change takes a new number too, the greatest plus one.
    form->Table1->First();
    Teclear(form, form->EditCargo, "Compras");
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    form->pbConforme->click();
    // ANA's own 42 counts as the greatest, so saving her again gives 42 + 1 = 43.
    EXPECT_EQ(Consulta("SELECT Codigo FROM CONTACTO WHERE NombreTabla = ? AND CodigoContacto = ?", {"PROVEEDR", "ANA"}),
              "43");
    // The lock was given back: another save can take it at once.
    EXPECT_TRUE(modulo->LockTableON("Nuevo Contacto"));
    modulo->LockTableOFF();
}

TEST_F(ContactosTest, ASaveRefusedWhileAnotherProgramHoldsTheLockStaysOnScreenAndGoesThroughLater)
{
    // Another program's hold is waited for one second.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    {
        // The inner block closes the file, which flushes it to disk before the configuration is
        // pointed at its folder.
        QFile ini(carpeta.filePath("RAVAVU.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nEsperaBloqueoSegundos=1\r\n");
    }
    ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
    fw::db::TDbConnection* propia = inic->Database()->Conexion();
    // A second connection to the same database stands in for the other program: a lock it holds is
    // foreign to the form's connection.
    fw::db::TDbConnection otro(propia->Config(), propia->LogicalDatabase());
    ASSERT_TRUE(otro.Open()) << otro.LastError().Text.toStdString();

    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Teclear(form, form->EditCodigoContacto, "ANA");
    Teclear(form, form->EditNombre, "Ana Ruiz");
    // Taken only after the entry is typed, so the click on save is what meets the lock.
    ASSERT_TRUE(otro.LockName("Nuevo Contacto", 0)) << otro.LastError().Text.toStdString();
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    // Refused with its reason; the entry stays as typed, nothing is held.
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El proceso «Nuevo Contacto» está siendo realizado por otro usuario! "
                                       "Inténtelo de nuevo más tarde."});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table1->FieldByName("Nombre")->AsString(), "Ana Ruiz");
    EXPECT_FALSE(propia->InTransaction());
    ASSERT_TRUE(otro.UnlockName("Nuevo Contacto"));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CONTACTO WHERE NombreTabla = ?", {"PROVEEDR"}), "0");

    // The other program is done: the same entry goes through.
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // Still 42: the refused attempt used up no number.
    EXPECT_EQ(Consulta("SELECT Codigo, Nombre FROM CONTACTO WHERE NombreTabla = ? AND CodigoContacto = ?",
                       {"PROVEEDR", "ANA"}),
              Consulta("SELECT 42, 'Ana Ruiz'"));
    EXPECT_FALSE(propia->InTransaction());
    // Giving up the next new contact writes nothing, and leaves the lock
    // free for the other program at once.
    if (form->Table1->State() == TDataSetState::dsInsert)
        form->pbCancelar->click();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(otro.LockName("Nuevo Contacto", 0)) << otro.LastError().Text.toStdString();
    EXPECT_TRUE(otro.UnlockName("Nuevo Contacto"));
    // The configuration is shared by the whole test run, so the one-second wait must not reach
    // later tests.
    ConfiguracionPrograma().Restablecer();
}

TEST_F(ContactosTest, ASaveTheDatabaseCannotCommitIsNotStoredAndStaysOnScreenWithItsReason)
{
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "the write lock that a reader can hold up is SQLite's";
    fw::db::TDbConnection* propia = inic->Database()->Conexion();
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Teclear(form, form->EditCodigoContacto, "ANA");
    Teclear(form, form->EditNombre, "Ana Ruiz");
    {
        // Another program in the middle of a long read of the company's
        // file: this one's commit cannot wait it out.
        QSqlDatabase lector = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lector"));
        lector.setDatabaseName(propia->Handle().databaseName());
        ASSERT_TRUE(lector.open());
        QSqlQuery lectura(lector);
        // The table holds one row, so the union yields two. After a single next the second is
        // still pending, the statement stays open and SQLite keeps the read lock that holds up the
        // commit.
        ASSERT_TRUE(lectura.exec("SELECT Codigo FROM CONTACTO UNION ALL SELECT Codigo FROM CONTACTO"));
        ASSERT_TRUE(lectura.next());
        Limpiar();
        form->pbConforme->click();
        QCoreApplication::processEvents();
        lectura.finish();
        lector.close();
    }
    // Qt wants no connection or query object in use when a connection is removed, which is why
    // both live in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("lector"));
    const QStringList dicho = Mostrados();
    // Fatal, because first() below needs a non-empty list.
    ASSERT_EQ(dicho.size(), 1) << Lista(dicho);
    EXPECT_TRUE(dicho.first().startsWith("A:No se ha podido confirmar la grabación del contacto: ")) << Lista(dicho);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table1->FieldByName("CodigoContacto")->AsString(), "ANA");
    EXPECT_EQ(form->Table1->FieldByName("Nombre")->AsString(), "Ana Ruiz");
    EXPECT_FALSE(propia->InTransaction());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CONTACTO WHERE NombreTabla = ?", {"PROVEEDR"}), "0");
    // Once the reader is gone the same entry goes through.
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Codigo, Nombre FROM CONTACTO WHERE NombreTabla = ? AND CodigoContacto = ?",
                       {"PROVEEDR", "ANA"}),
              Consulta("SELECT 42, 'Ana Ruiz'"));
    EXPECT_FALSE(propia->InTransaction());
}

TEST_F(ContactosTest, ACancelledNewContactTakesItsPhotoAlongAndNoOtherOwnersOne)
{
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Teclear(form, form->EditCodigoContacto, "ANA");
    Foto("PROVEEDR|7|ANA"); // as a photo dropped on the new contact leaves it
    Teclear(form, form->EditNombre, "Ana");
    EXPECT_EQ(form->ClaveFotoContacto(), "PROVEEDR|7|ANA");
    form->pbCancelar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Fotos(), "CLIENTE|7|ANA");
}

TEST_F(ContactosTest, DeletingAContactDeletesItsPhotoInTheSameTransaction)
{
    Sql("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo) VALUES (?, ?, ?, ?, ?)",
        {"PROVEEDR", "7", "ANA", "Ana", 5});
    Foto("PROVEEDR|7|ANA");
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    form->Table1->First();
    // The confirmation comes up inside the click, so its answer is prepared beforehand.
    Responder({"SI"});
    form->pbEliminar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CONTACTO WHERE NombreTabla = ?", {"PROVEEDR"}), "0");
    EXPECT_EQ(Fotos(), "CLIENTE|7|ANA");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CONTACTO WHERE NombreTabla = ?", {"CLIENTE"}), "1");
}

TEST_F(ContactosTest, APhotoDroppedOnTheNewContactIsShownAndGoesWhenTheContactIsCancelled)
{
    const QString foto = Imagen("ana.png", Qt::red, QSize(40, 60));
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    // Without a contact code there is nothing to key the photo by.
    EXPECT_FALSE(Soltar(form->PanelFoto, foto));
    Teclear(form, form->EditCodigoContacto, "ANA");
    Teclear(form, form->EditNombre, "Ana");
    EXPECT_TRUE(Soltar(form->PanelFoto, foto));
    EXPECT_FALSE(form->ImagenFoto->pixmap().isNull());
    // The photo is stored at the drop, while the contact exists only on screen. Cancelling
    // therefore has to delete a row already written.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ? "
                       "AND TipoObjeto = ?",
                       {"CONTACTO", "PROVEEDR|7|ANA", "Foto", "Imagen"}),
              "1");
    form->pbCancelar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Fotos(), "CLIENTE|7|ANA");
}

TEST_F(ContactosTest, ASavedContactShowsItsOwnPhotoAndTheMenuChangesOrRemovesIt)
{
    Sql("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo) VALUES (?, ?, ?, ?, ?)",
        {"PROVEEDR", "7", "ANA", "Ana", 5});
    Sql("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo) VALUES (?, ?, ?, ?, ?)",
        {"PROVEEDR", "7", "LUIS", "Luis", 6});
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    form->Table1->First();
    EXPECT_TRUE(form->ImagenFoto->pixmap().isNull()); // the customer's ANA has a photo; this one has none
    const QString roja = Imagen("roja.png", Qt::red, QSize(40, 60));
    // Takes the place of the file dialog: it fills in the chosen file and returns true, as when
    // the user accepts.
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString& Titulo, const QString& Filtro,
                                                        QString& Archivo) {
        EXPECT_EQ(Titulo, "Examinar archivos de imagen");
        EXPECT_TRUE(Filtro.contains("*.JPEG")) << Filtro.toStdString();
        Archivo = roja;
        return true;
    };
    form->Examinar1->trigger();
    EXPECT_EQ(Fotos(), "CLIENTE|7|ANA\r\nPROVEEDR|7|ANA");
    form->Table1->Next();
    EXPECT_TRUE(form->ImagenFoto->pixmap().isNull());
    EXPECT_TRUE(Soltar(form->PanelFoto, Imagen("azul.png", Qt::blue, QSize(60, 40))));
    form->Table1->First();
    ASSERT_FALSE(form->ImagenFoto->pixmap().isNull());
    EXPECT_EQ(form->ImagenFoto->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    form->Table1->Next();
    EXPECT_EQ(form->ImagenFoto->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
    // LUIS is the current contact here, so his photo goes and ANA's stays.
    form->BorrarlaImgen1->trigger();
    EXPECT_TRUE(form->ImagenFoto->pixmap().isNull());
    EXPECT_EQ(Fotos(), "CLIENTE|7|ANA\r\nPROVEEDR|7|ANA");
}

TEST_F(ContactosTest, TheMailAndWebButtonsOpenOnlyMailAndWebAddresses)
{
    Sql("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo, DirecCorreoElectronico, "
        "DirecPaginaWeb) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {"PROVEEDR", "7", "ANA", "Ana", 5, "ana@hierros.test", "www.hierros.test"});
    Sql("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo, DirecCorreoElectronico, "
        "DirecPaginaWeb) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {"PROVEEDR", "7", "LUIS", "Luis", 6, "", "file:///etc/passwd"});
    TDireccionesContacto registro;
    // The file scheme is caught as well, so a wrongly opened local file would be recorded here
    // instead of reaching the desktop.
    for (const char* esquema : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(esquema), &registro, "Abrir");
    auto* form = AbrirContactos("PROVEEDR", "7");
    ASSERT_TRUE(form);
    for (int i = 0; i < 2; ++i) {
        form->pbIrA_AbrirCorreoElectronico->click();
        form->pbIrA_AbrirPaginaWeb->click();
        form->Table1->Next();
    }
    // The recorder is a local object, so the handlers are withdrawn before it is destroyed.
    for (const char* esquema : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(esquema));
    EXPECT_EQ(registro.Abiertas, QList<QUrl>({QUrl("mailto:ana@hierros.test"), QUrl("http://www.hierros.test")}));
}

} // namespace

#include "Contactos_test.moc"
