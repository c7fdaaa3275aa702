#pragma once
// PDF services: a list of PDF files merged into one (libqpdf), and a Word
// document turned into PDF by LibreOffice without a window, started without
// a shell and on a profile of each conversion's own (a private temporary
// folder, removed after), so that conversions at the same time never share one.
#include <QString>
#include <QStringList>

namespace fw::services {

class TbcZRBPDFCreator {
public:
    // The office program; empty finds "soffice" or "libreoffice" on the path.
    QString ProgramaOffice;
    int TiempoMaximoSegundos = 180;

    bool MSWordAPDF(const QString& ArchivoWord, const QString& ArchivoPDF, QString& msgError);
    // The same conversion into another format of the office program
    // ("docx" turns a .doc into a .docx).
    bool ConvertirDocumento(const QString& Archivo, const QString& Formato, const QString& Destino,
                            QString& msgError);
    // Several documents converted by one start of the office program, each
    // into CarpetaSalida under its own base name and the format's extension.
    bool ConvertirDocumentos(const QStringList& Archivos, const QString& Formato, const QString& CarpetaSalida,
                             QString& msgError);

    // Lista: paths each followed by ",", merged in that order into Destino.
    bool MergeListaArchivosPDF(const QString& Lista, const QString& Destino, QString& msgError);
    bool MergeArchivosPDF(const QStringList& Archivos, const QString& Destino, QString& msgError);

    // Keeps, from here to the end of the application, an instance of the
    // office program running on each profile of this process, to which every
    // later conversion on the profile is handed (see the source). Meant for
    // programs that convert many documents in one run, as the tests do
    // (FW_OFFICE_RESIDENTE=1 in the environment turns it on from the start).
    // Turned off, the instances left end: the idle ones at once, one busy
    // converting when its conversion is done.
    static void MantenerOfficeAbierto(bool Mantener);

    // The office program that would run, or empty when none is installed.
    QString ProgramaOfficeDisponible() const;
};

} // namespace fw::services
